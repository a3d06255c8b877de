#include "lab_estimate.hpp"

#include <algorithm>
#include <cmath>

#include "run.hpp"

namespace counts {

namespace {

// The pilots' draws: any seed gives arrays of the same kind as the run's.
constexpr unsigned kPilotSeed = 1;
// The pilots the fit takes, the largest.
constexpr std::size_t kFitted = 3;

Pilot pilot(const sortbench::lab::Entry& sort, common::Sort phase, std::size_t n, long values,
            Progress::Clock clock, const common::Shape& shape) {
  const std::vector<long> A = common::phaseArray(phase, kPilotSeed, n, values, shape);
  const double start = clock();
  const sortbench::lab::Counts c = sortbench::lab::count(sort, A.data(), n);
  return {static_cast<double>(n), static_cast<double>(c.comparisons), clock() - start};
}

}  // namespace

double extrapolate(const std::vector<Pilot>& pilots, double n) {
  // Least squares of (a x + b y - 1) over the pilots, x = m^2 / c and y = m log2 m / c for a
  // pilot of m elements and c comparisons: each pilot's share off the fit.
  double xx = 0;
  double xy = 0;
  double yy = 0;
  double x1 = 0;
  double y1 = 0;
  const std::size_t first = pilots.size() > kFitted ? pilots.size() - kFitted : 0;
  for (std::size_t k = first; k < pilots.size(); ++k) {
    const Pilot& p = pilots[k];
    if (p.comparisons <= 0) {
      continue;
    }
    const double x = p.n * p.n / p.comparisons;
    const double y = p.n * std::log2(p.n) / p.comparisons;
    xx += x * x;
    xy += x * y;
    yy += y * y;
    x1 += x;
    y1 += y;
  }
  if (xx <= 0 || yy <= 0) {
    return 0;
  }
  const double det = xx * yy - xy * xy;
  double a = det > 0 ? (x1 * yy - y1 * xy) / det : -1;
  double b = det > 0 ? (xx * y1 - xy * x1) / det : -1;
  // Where the pair would take a negative term, the other term alone, fitted alone; where both,
  // the one that fits the better.
  const double aAlone = x1 / xx;
  const double bAlone = y1 / yy;
  if (a < 0 && b < 0) {
    const bool square = aAlone * x1 > bAlone * y1;
    a = square ? aAlone : 0;
    b = square ? 0 : bAlone;
  } else if (a < 0) {
    a = 0;
    b = bAlone;
  } else if (b < 0) {
    a = aAlone;
    b = 0;
  }
  return a * n * n + b * n * std::log2(n);
}

LabEstimate estimateLab(const sortbench::lab::Entry& sort, common::Sort phase, std::size_t n,
                        long values, Progress::Clock clock, const common::Shape& shape) {
  LabEstimate e{sort.name, 0, 0};
  std::vector<Pilot> pilots;
  try {
    for (std::size_t m = kLabPilotFirst; m <= n / 4; m *= 2) {
      pilots.push_back(pilot(sort, phase, m, values, clock, shape));
      const Pilot& last = pilots.back();
      if (pilots.size() >= 2 &&
          (last.comparisons >= kLabPilotComparisons || last.seconds >= kLabPilotSeconds)) {
        break;
      }
    }
  } catch (const sortbench::lab::Fault&) {
    return e;
  }
  if (pilots.size() < 2) {
    return e;
  }
  e.comparisons = extrapolate(pilots, static_cast<double>(n));
  // The pace of the two largest, the quicker: what else the machine does only slows one.
  for (std::size_t k = pilots.size() - 2; k < pilots.size(); ++k) {
    const Pilot& p = pilots[k];
    const double ns = p.comparisons > 0 ? p.seconds / p.comparisons * 1e9 : 0;
    e.nsPerComparison = k == pilots.size() - 2 ? ns : std::min(e.nsPerComparison, ns);
  }
  return e;
}

}  // namespace counts
