/*
 * Sums up the repetitions' seconds as order statistics, all through one interpolating quantile,
 * and reads the system clock's resolution.
 */
#include "timer.hpp"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace sweep {

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double rank = q * static_cast<double>(values.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(rank));
  // A single value gives low = high = 0, so it is returned for every q.
  const std::size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (rank - static_cast<double>(low)) * (values[high] - values[low]);
}

Figures figures(const std::vector<double>& seconds) {
  // Listed in the order of the fields of Figures; each call sorts its own copy.
  return {quantile(seconds, 0.5), quantile(seconds, 0), quantile(seconds, 0.25),
          quantile(seconds, 0.75), quantile(seconds, 1)};
}

double clockResolution() {
  timespec res{};
  clock_getres(CLOCK_MONOTONIC, &res);
  return static_cast<double>(res.tv_sec) + static_cast<double>(res.tv_nsec) * 1e-9;
}

}  // namespace sweep
