// Times one sort over fresh copies of a few arrays of one size, taken in turn: timing one array
// over and over would let the branch predictor learn it at small sizes. Each repetition sorts
// every array once, in timed stretches of one or a few sorts, each stretch's arrays copied into a
// work area outside the timing, until the repetitions add up to a minimum time.
#pragma once

#include <cstddef>
#include <vector>

#include "common/check.hpp"

namespace sweep {

// A sort of [0, n) of A, as the library's entry points take it.
using SortRoutine = void (*)(long* A, std::size_t n);

// Throws, naming the sort called name, unless [0, n) of result is [0, n) of expected, its input
// in ascending order: common::checkSorted, or a lab sort's check, which names a position.
using ResultCheck = void (*)(const char* name, const long* result, const long* expected,
                             std::size_t n);

// When to stop: once the timed stretches add up to minTime seconds and there are at least
// minRepetitions of them, or fewer when they already add up to enough seconds (a long run is
// taken once).
struct StopRule {
  double minTime = 1.0;
  std::size_t minRepetitions = 5;
  double enough = 10.0;
};

// What the repetitions took: each one's time over the sorts in it, in seconds, the timed sum of
// them all, and the sorts timed in one stretch.
struct Timing {
  std::vector<double> seconds;
  double total = 0;
  std::size_t perStretch = 1;
};

// Times sort over copies of the arrays, all of one size, until rule is met, and checks every
// result against its array in ascending order with check, which throws when one differs;
// throws std::bad_alloc when the sort or the work area runs out of memory. Assumes at least one
// array.
Timing timeSort(SortRoutine sort, const char* name, const std::vector<std::vector<long>>& arrays,
                const StopRule& rule, ResultCheck check = common::checkSorted);

// The quantile q in [0, 1] of the values, by linear interpolation between the order statistics
// around it; assumes values is not empty.
double quantile(std::vector<double> values, double q);

// The cost of the two clock reads that bound every timed stretch: the median over many pairs,
// in seconds.
double clockCost();

// The clock's resolution as the system gives it, in seconds.
double clockResolution();

}  // namespace sweep
