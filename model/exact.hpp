// The counts the library's sorts make on an input whose order its size alone fixes: exact, each
// from a closed form or a sum of closed forms over the sort's steps (derived in
// docs/counting.md, "Exact counts on the ordered shapes").
#pragma once

#include <cstddef>
#include <cstdint>

namespace model {

// The ordered shapes, as common/shapes.hpp fills them.
enum class Order : std::uint8_t {
  ascending,
  descending,
  allEqual,
  pipeOrgan,
  sawtooth,
  pushFront,
  alternating,
  medianOf3Killer,
};

struct ExactInsertion {
  std::uint64_t comparisons = 0;
  std::uint64_t shifts = 0;
};

struct ExactQuicksort {
  std::uint64_t comparisons = 0;
  std::uint64_t exchanges = 0;
  std::uint64_t partitions = 0;
  std::uint64_t partitionDepth = 0;
  std::uint64_t stackDepth = 1;
};

// triInsertion's, triRapide's and triFusion's counts on one array; the merge's other counts
// (merges, allocations, copies) are the same on every array, and come from model::merge.
struct Exact {
  ExactInsertion insertion;
  ExactQuicksort quicksort;
  std::uint64_t mergeComparisons = 0;
};

// The counts on n elements in order; run is the sawtooth's RUN, at least 1, and nothing to the
// other orders. Counts past 2^64 wrap, as the counters would.
Exact exact(Order order, std::size_t n, std::uint64_t run = 1);

// The sum of the binary digits of 0, 1, ..., n - 1: the merges' comparisons on ascending input.
std::uint64_t digitSum(std::size_t n) noexcept;

// The elements the merges copy, the sum of their lengths: n ceil(log2 n) - 2^ceil(log2 n) + n.
std::uint64_t mergeCopies(std::size_t n) noexcept;

}  // namespace model
