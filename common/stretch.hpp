// How many inputs a timing takes and how many it sorts to a timed stretch: the benchmark suite
// and the sweep's timer follow the same rules, so that their times of one sort compare.
#pragma once

#include <algorithm>
#include <cstddef>

namespace common {

// Inputs of n elements enough to hold at least 2^18 elements together: timing one input over
// and over would let the branch predictor learn it at small sizes.
inline std::size_t inputsFor(std::size_t n) {
  return std::max<std::size_t>(1, (std::size_t{1} << 18) / std::max<std::size_t>(n, 1));
}

// Small inputs are sorted back to back, several to a timed stretch of at least this many
// elements, so that the two clock reads around a stretch (clock/two_reads in the suite) stay a
// small share of even the fastest one, and a stretch's work area still fits a 32 KiB data cache.
inline constexpr std::size_t kStretchElements = std::size_t{1} << 12;

// Returns how many inputs of n elements one timed stretch sorts; at most the inputs there are.
inline std::size_t inputsPerStretch(std::size_t n, std::size_t inputs) {
  return std::clamp<std::size_t>(kStretchElements / std::max<std::size_t>(n, 1), 1, inputs);
}

}  // namespace common
