// The quicksort's expected counts. With the last element as pivot and a random arrangement,
// the partitions build a random search tree over the elements in value order, the copies of
// one value ranking by the order they become pivots; an element is compared with exactly its
// ancestors in that tree.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <numeric>

#include "model.hpp"

namespace model {

namespace {

// Up to this many distinct values the pairs are summed one by one.
constexpr std::size_t kExactPairsMax = 2048;

// a! b! / (a + b)!, the chance that a + b elements in random order put a given a of them first;
// 0 once below 1e-30, where it no longer shows in a sum of chances.
double inverseBinomial(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t small = std::min(a, b);
  const auto large = static_cast<double>(std::max(a, b));
  double r = 1;
  for (std::uint64_t i = 1; i <= small && r >= 1e-30; ++i) {
    r *= static_cast<double>(i) / (large + static_cast<double>(i));
  }
  return r < 1e-30 ? 0 : r;
}

// The chance that the last copy of value b to stay unpicked ends alone in a range, and so is
// never a pivot. With k_b >= 2 copies that fails only when all of them become pivots before
// any copy of the value below; a lone copy must outlast the copies of the value above and
// not come before those of the value below.
double chanceAlone(std::span<const std::uint64_t> k, std::size_t b) {
  const std::size_t m = k.size();
  const auto d = [](std::uint64_t x) { return static_cast<double>(x); };
  if (k[b] >= 2) {
    return b == 0 ? 1 : 1 - inverseBinomial(k[b - 1], k[b]);
  }
  if (m == 1) {
    return 1;
  }
  if (b == 0) {
    return 1 / (d(k[1]) + 1);
  }
  if (b == m - 1) {
    return d(k[m - 2]) / (d(k[m - 2]) + 1);
  }
  return 1 / (d(k[b + 1]) + 1) -
         inverseBinomial(k[b - 1], k[b + 1]) / (d(k[b - 1]) + d(k[b + 1]) + 1);
}

}  // namespace

std::vector<std::uint64_t> runs(const long* sorted, std::size_t n) {
  assert(std::is_sorted(sorted, sorted + n));
  std::vector<std::uint64_t> k;
  for (std::size_t start = 0; start < n;) {
    std::size_t end = start + 1;
    while (end < n && sorted[end] == sorted[start]) {
      ++end;
    }
    k.push_back(end - start);
    start = end;
  }
  return k;
}

Quicksort quicksort(std::span<const std::uint64_t> k) {
  Quicksort m;
  const std::uint64_t n = std::accumulate(k.begin(), k.end(), std::uint64_t{0});
  m.stackDepthMax = maxStackDepth(n);
  if (n == 0) {
    return m;
  }
  // Two copies of one value stay together until one is a pivot: each pair is compared once,
  // and exchanged, since it is not greater.
  double equalPairs = 0;
  double expectedAlone = 0;
  for (std::size_t b = 0; b < k.size(); ++b) {
    // k(k - 1) is even.
    equalPairs += static_cast<double>(k[b] * (k[b] - 1)) / 2;
    expectedAlone += chanceAlone(k, b);
    m.partitionDepthMin = std::max(m.partitionDepthMin, k[b] - 1);
  }
  // x < y are compared when one of them is the first pivot among themselves and the copies of
  // [x's value, y's value) : S + 1 elements. Only y as pivot exchanges x.
  const double pairs = pairSum(k);
  // Every element is a pivot or ends alone in a range.
  m.partitions = static_cast<double>(n) - expectedAlone;
  m.comparisons = equalPairs + 2 * pairs;
  m.exchanges = m.partitions + equalPairs + pairs;
  return m;
}

Quicksort quicksort(const long* sorted, std::size_t n) {
  const std::vector<std::uint64_t> k = runs(sorted, n);
  return quicksort(k);
}

double pairSum(std::span<const std::uint64_t> k) {
  return k.size() <= kExactPairsMax ? pairSumExact(k) : pairSumByIntegral(k);
}

double pairSumExact(std::span<const std::uint64_t> k) {
  double s = 0;
  double upTo = 0;  // k_0 + ... + k_(b-1)
  for (std::size_t b = 0; b < k.size(); ++b) {
    double from = 0;  // k_0 + ... + k_(a-1)
    double sum = 0;
    for (std::size_t a = 0; a < b; ++a) {
      sum += static_cast<double>(k[a]) / (upTo - from + 1);
      from += static_cast<double>(k[a]);
    }
    s += static_cast<double>(k[b]) * sum;
    upTo += static_cast<double>(k[b]);
  }
  return s;
}

double pairSumByIntegral(std::span<const std::uint64_t> k) {
  const std::uint64_t n = std::accumulate(k.begin(), k.end(), std::uint64_t{0});
  if (k.size() < 2) {
    return 0;
  }
  // With s = e^t, 1/y = the integral over t of exp(t - e^t y); the trapezoid rule on a grid of
  // step h is within 4e-10 of it for every y in [2, n] (y = 1 + d, the pair's distance), once
  // the grid runs from where the integrand is below 1e-11 / n to where it is below e^-36.
  constexpr double h = 0.4;
  const double tMin = std::log(1e-11 / static_cast<double>(n));
  const double tMax = std::log(18.0);
  const auto Q = static_cast<std::size_t>(std::ceil((tMax - tMin) / h)) + 1;
  // exp(-s k) for the small k that are most runs, and for the current one; 0 where it would
  // be subnormal, which only slows the loop.
  constexpr std::size_t kSmallRuns = 16;
  std::vector<double> s(Q);
  std::vector<double> factors((kSmallRuns + 1) * Q);
  for (std::size_t q = 0; q < Q; ++q) {
    s[q] = std::exp(tMin + h * static_cast<double>(q));
  }
  const auto fillExp = [&](std::uint64_t kb, double* f) {
    for (std::size_t q = 0; q < Q; ++q) {
      const double x = s[q] * static_cast<double>(kb);
      f[q] = x > 700 ? 0 : std::exp(-x);
    }
  };
  for (std::size_t kb = 1; kb <= kSmallRuns; ++kb) {
    fillExp(kb, &factors[kb * Q]);
  }
  // T[q] = sum over a < b of k_a exp(-s (k_a + ... + k_(b-1))), and G[q] the sum of k_b T[q].
  std::vector<double> T(Q, 0);
  std::vector<double> G(Q, 0);
  for (const std::uint64_t kb : k) {
    double* f = &factors[0];
    if (kb <= kSmallRuns) {
      f = &factors[kb * Q];
    } else {
      fillExp(kb, f);
    }
    const auto weight = static_cast<double>(kb);
    for (std::size_t q = 0; q < Q; ++q) {
      G[q] += weight * T[q];
      T[q] = (T[q] + weight) * f[q];
    }
  }
  double sum = 0;
  for (std::size_t q = 0; q < Q; ++q) {
    sum += h * s[q] * std::exp(-s[q]) * G[q];
  }
  return sum;
}

std::uint64_t maxStackDepth(std::size_t n) noexcept {
  return n == 0 ? 1 : static_cast<std::uint64_t>(std::bit_width(n));
}

}  // namespace model
