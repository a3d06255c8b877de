// What a run of sortbench-counts should cost, worked out before it starts: each library sort's
// expected comparisons from the cost model, at the counting build's measured time per
// comparison, and each lab sort's as lab_estimate.hpp measures them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/shapes.hpp"
#include "distribution.hpp"

namespace counts {

// The counting build's time per comparison, Release build, pinned to one core: a run's time
// over the comparisons it printed, as tools/cost-figures measures them (docs/counting.md):
// - a quicksort comparison with the exchange that follows it: --values 1 at 200,000
//   elements, where the quicksort is all but the whole run (0.50 and 0.52 ns measured);
inline constexpr double kNsPerQuicksortComparison = 0.50;
// - an insertion comparison with its shift: what --insertion adds at 100,000 and 200,000
//   (0.635 and 0.650 ns);
inline constexpr double kNsPerInsertionComparison = 0.64;
// - everything else, per merge comparison: the fills, the checks' sorts, the model and the
//   merge sort of a run of 2,000,000 distinct values, less its quicksort (21.1 ns); at 300
//   values the same share costs a quarter of that, so there the estimate runs high by some
//   0.6 s, which matters only far past the default size.
inline constexpr double kNsPerMergeComparison = 21;

// The longest run that starts without a word: past it, the estimate is announced.
inline constexpr double kSilentSecondsMax = 10;

// A lab sort's expected comparisons and the time each takes in its counted run, both measured
// on smaller arrays before the run (lab_estimate.hpp).
struct LabEstimate {
  std::string name;
  double comparisons = 0;
  double nsPerComparison = 0;
  double seconds() const { return comparisons * nsPerComparison * 1e-9; }
};

struct Estimate {
  // Each sort's expected comparisons; the insertion sort's is 0 unless it runs.
  double insertion = 0;
  double quicksort = 0;
  double merge = 0;
  std::vector<LabEstimate> lab;  // the lab sorts', in the order they run
  double insertionSeconds() const { return insertion * kNsPerInsertionComparison * 1e-9; }
  double quicksortSeconds() const { return quicksort * kNsPerQuicksortComparison * 1e-9; }
  double mergeSeconds() const { return merge * kNsPerMergeComparison * 1e-9; }
  double labSeconds() const;
  double seconds() const {
    return insertionSeconds() + quicksortSeconds() + mergeSeconds() + labSeconds();
  }
};

// The quicksort's expected comparisons over n draws from dist, of values values, before any is
// drawn: the model's figure for an array that holds each value n / V times, V = values, or n
// distinct values when V > n. Exact for one value; from 1,000 elements up, within 5 % of the
// model's figure for the values drawn, the furthest near V = n, where a value's count scatters
// most (tests/counts_estimate_test.cpp).
double expectedQuicksortComparisons(std::size_t n, const model::Distribution& dist, long values);

// The run of n elements of values values, the insertion sort included when insertion is set.
Estimate estimateRun(std::size_t n, long values, bool insertion);

// The run of n elements of shape, which is not random: exact on a shape that its size orders,
// that of ascending order on one drawn from it, and of n distinct values for full_range.
Estimate estimateShape(std::size_t n, const common::Shape& shape, bool insertion);

// The run of the n values given, as if they came in random order.
Estimate estimateGiven(const std::vector<long>& given, bool insertion);

// A duration for a person: "40 s", "17 minutes", "2.5 hours".
std::string humanDuration(double seconds);

// The line that announces the run: its expected length, and the expected comparisons of each
// sort, library or lab, that makes a tenth of it or more.
std::string announcement(const Estimate& e);

}  // namespace counts
