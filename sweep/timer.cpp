#include "timer.hpp"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "common/check.hpp"
#include "common/stretch.hpp"

namespace sweep {

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Keeps the optimizer from moving memory accesses across this point or dropping the work
// area's copy, as the timed sort's own reads and writes go through p.
inline void barrier(const long* p) noexcept { asm volatile("" : : "r"(p) : "memory"); }

}  // namespace

Timing timeSort(SortRoutine sort, const char* name, const std::vector<std::vector<long>>& arrays,
                const StopRule& rule, ResultCheck check) {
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
      barrier(work.data());
      const Clock::time_point start = Clock::now();
      for (std::size_t b = 0; b < count; ++b) {
        sort(work.data() + b * n, n);
      }
      barrier(work.data());
      const Clock::time_point stop = Clock::now();
      repetition += seconds(stop - start);
      for (std::size_t b = 0; b < count; ++b) {
        check(name, work.data() + b * n, expected[first + b].data(), n);
      }
    }
    m.seconds.push_back(repetition / static_cast<double>(k));
    m.total += repetition;
  }
  return m;
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double rank = q * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(rank));
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (rank - static_cast<double>(low)) * (values[high] - values[low]);
}

double clockCost() {
  constexpr std::size_t kPairs = 10'001;
  std::vector<double> costs(kPairs);
  for (double& c : costs) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point stop = Clock::now();
    c = seconds(stop - start);
  }
  return quantile(std::move(costs), 0.5);
}

double clockResolution() {
  timespec res{};
  clock_getres(CLOCK_MONOTONIC, &res);
  return static_cast<double>(res.tv_sec) + static_cast<double>(res.tv_nsec) * 1e-9;
}

}  // namespace sweep
