// Times one sort over fresh copies of a few arrays of one size, taken in turn: timing one array
// over and over would let the branch predictor learn it at small sizes. Each repetition sorts
// every array once, in timed stretches of one or a few sorts, each stretch's arrays copied into a
// work area outside the timing, until the repetitions add up to a minimum time. The clock is a
// parameter, so that a test can see what each read of it comes after.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/check.hpp"
#include "common/stretch.hpp"

namespace sweep {

// A sort of [0, n) of A, as the library's entry points take it.
using SortRoutine = void (*)(long* A, std::size_t n);

// The clock that times the stretches.
using SteadyClock = std::chrono::steady_clock;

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

// What a cell reports of its repetitions' seconds: the median, the quartiles and the extremes.
struct Figures {
  double median = 0;
  double fastest = 0;
  double lowerQuartile = 0;
  double upperQuartile = 0;
  double slowest = 0;
};

namespace detail {

template <class Duration>
double seconds(Duration d) {
  return std::chrono::duration<double>(d).count();
}

// Keeps the optimizer from moving memory accesses across this point or dropping the work
// area's copy, as the timed sort's own reads and writes go through p.
inline void barrier(const long* p) noexcept { asm volatile("" : : "r"(p) : "memory"); }

}  // namespace detail

// Times sort over copies of the arrays, all of one size, until rule is met, and checks every
// result against its array in ascending order with check, which throws when one differs;
// throws std::bad_alloc when the sort or the work area runs out of memory. Assumes at least one
// array.
template <class Clock = SteadyClock>
Timing timeSort(SortRoutine sort, const char* name, const std::vector<std::vector<long>>& arrays,
                const StopRule& rule, ResultCheck check = common::checkSorted) {
  const std::size_t n = arrays.front().size();
  const std::size_t k = arrays.size();
  std::vector<std::vector<long>> expected = arrays;
  for (std::vector<long>& a : expected) {
    std::sort(a.begin(), a.end());
  }
  Timing m;
  // Small arrays go several to a stretch, as in the benchmark suite.
  m.perStretch = common::inputsPerStretch(n, k);
  std::vector<long> work(m.perStretch * n);
  while (m.total < rule.minTime ||
         (m.seconds.size() < rule.minRepetitions && m.total < rule.enough)) {
    double repetition = 0;
    for (std::size_t first = 0; first < k; first += m.perStretch) {
      const std::size_t count = std::min(m.perStretch, k - first);
      for (std::size_t b = 0; b < count; ++b) {
        std::copy(arrays[first + b].begin(), arrays[first + b].end(), work.data() + b * n);
      }
      detail::barrier(work.data());
      const typename Clock::time_point start = Clock::now();
      for (std::size_t b = 0; b < count; ++b) {
        sort(work.data() + b * n, n);
      }
      detail::barrier(work.data());
      const typename Clock::time_point stop = Clock::now();
      repetition += detail::seconds(stop - start);
      for (std::size_t b = 0; b < count; ++b) {
        check(name, work.data() + b * n, expected[first + b].data(), n);
      }
    }
    m.seconds.push_back(repetition / static_cast<double>(k));
    m.total += repetition;
  }
  return m;
}

// The bytes a cell of k arrays of n elements holds at its peak, or SIZE_MAX past what a size_t
// holds: the arrays and timeSort's sorted copies of them, its work area, and the buffers of the
// library's merge sort at its last merge, n elements.
inline std::size_t cellBytes(std::size_t n, std::size_t k) {
  const std::size_t arrays = 2 * k + common::inputsPerStretch(n, k) + 1;
  if (n != 0 && arrays > SIZE_MAX / sizeof(long) / n) {
    return SIZE_MAX;
  }
  return arrays * n * sizeof(long);
}

// The quantile q in [0, 1] of the values, by linear interpolation between the order statistics
// around it; assumes values is not empty.
double quantile(std::vector<double> values, double q);

// The figures of the repetitions' seconds; assumes there is at least one.
Figures figures(const std::vector<double>& seconds);

// The cost of the two clock reads that bound every timed stretch: the median over many pairs,
// in seconds. The median, not the least: the stretches pay what a pair of reads usually costs.
template <class Clock = SteadyClock>
double clockCost() {
  constexpr std::size_t kPairs = 10'001;
  std::vector<double> costs(kPairs);
  for (double& c : costs) {
    const typename Clock::time_point start = Clock::now();
    const typename Clock::time_point stop = Clock::now();
    c = detail::seconds(stop - start);
  }
  return quantile(std::move(costs), 0.5);
}

// The clock's resolution as the system gives it, in seconds.
double clockResolution();

}  // namespace sweep
