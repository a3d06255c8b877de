// The cost model's figures for the counts of each sort, from the data it was given or the law
// of its draws. Each figure has a kind: an expectation, an exact count or a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "distribution.hpp"

namespace model {

// The quicksort's figures, expected over the arrangement of the values drawn.
struct Quicksort {
  double comparisons = 0;
  double exchanges = 0;
  double partitions = 0;
  std::uint64_t partitionDepthMin = 0;  // at least the largest run of equal values, less one
  std::uint64_t stackDepthMax = 0;      // at most floor(log2 n) + 1
};

// The merge sort's figures: comparisons expected over the draws, between two bounds; the rest
// exact.
struct Merge {
  double comparisons = 0;
  std::uint64_t comparisonsLow = 0;   // sum over the merges of min(n1, n2)
  std::uint64_t comparisonsHigh = 0;  // sum of n1 + n2 - 1
  std::uint64_t merges = 0;           // n - 1
  std::uint64_t allocations = 0;      // 2(n - 1)
  std::uint64_t copies = 0;           // sum of n1 + n2
};

// The insertion sort's figures, expected over the draws.
struct Insertion {
  double comparisons = 0;
  double shifts = 0;
};

// The lengths of the runs of equal values in [0, n) of sorted, which is in ascending order.
std::vector<std::uint64_t> runs(const long* sorted, std::size_t n);

// The quicksort's figures for an array whose distinct values, in ascending order, occur
// k[0], k[1], ... times.
Quicksort quicksort(std::span<const std::uint64_t> k);
// The same for an array whose elements, in ascending order, are [0, n) of sorted.
Quicksort quicksort(const long* sorted, std::size_t n);

// Sum over pairs a < b of k_a k_b / (k_a + ... + k_(b-1) + 1): pair by pair for few values,
// else by quadrature, within 1e-9 of it.
double pairSum(std::span<const std::uint64_t> k);
// The same sum pair by pair.
double pairSumExact(std::span<const std::uint64_t> k);
// The same sum from 1/(1 + d) = the integral over s > 0 of exp(-s(1 + d)), on a fixed grid.
double pairSumByIntegral(std::span<const std::uint64_t> k);

// floor(log2 n) + 1, and 1 for n = 0: the most quicksort frames live at once on n elements.
std::uint64_t maxStackDepth(std::size_t n) noexcept;

// The merge sort's figures for n elements drawn from dist.
Merge merge(std::size_t n, const Distribution& dist);

// The insertion sort's figures for n elements drawn from dist.
Insertion insertion(std::size_t n, const Distribution& dist);

}  // namespace model
