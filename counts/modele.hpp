// The cost model's figures for the counts of one sort, from the data it was given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace modele {

// The quicksort's figures. Runs of equal values dominate its cost: each run of k equal
// elements ends up partitioned k - 1 times, one element fewer each time.
struct Rapide {
  std::uint64_t comparisons = 0;     // sum over the values of k(k - 1)/2
  std::uint64_t exchanges = 0;       // sum of k(k - 1)/2 + (k - 1)
  std::uint64_t partitions = 0;      // sum of k - 1
  std::uint64_t partitionDepth = 0;  // largest k - 1, the nesting of the plain recursion
  std::uint64_t stackDepth = 0;      // the bound floor(log2 n) + 1
};

// The merge sort's figures: all exact but the comparisons, which lie between two bounds.
struct Fusion {
  std::uint64_t comparisonsLow = 0;   // sum over the merges of min(n1, n2)
  std::uint64_t comparisonsHigh = 0;  // sum of n1 + n2 - 1
  std::uint64_t merges = 0;           // n - 1
  std::uint64_t allocations = 0;      // 2(n - 1)
  std::uint64_t copies = 0;           // sum of n1 + n2
};

// The quicksort's figures for an array whose elements, in ascending order, are [0, n) of
// trie; k runs over the lengths of its runs of equal values.
Rapide rapide(const long* trie, std::size_t n) noexcept;

// floor(log2 n) + 1, and 1 for n = 0: the most quicksort frames live at once on n elements.
std::uint64_t pileMax(std::size_t n) noexcept;

// The merge sort's figures for n elements; they depend on n alone.
Fusion fusion(std::size_t n);

}  // namespace modele
