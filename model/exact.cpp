// The exact counts on the ordered shapes: insertion from the inversions and the strict minima,
// the merge from what each merge leaves to copy without comparing, the quicksort from what
// each partition leaves to its parts. docs/counting.md derives each formula.
#include "exact.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <numeric>
#include <vector>

#include "organ.hpp"

namespace model {

namespace detail {

using U = std::uint64_t;

ExactQuicksort peeled(U n) {
  if (n < 2) {
    return {};
  }
  return {n * (n - 1) / 2, n * (n + 1) / 2 - 1, n - 1, n - 1, 2};
}

// The minimum goes first, then the rest, its maximum last, peels one: a descending run again.
ExactQuicksort descending(U n) {
  if (n < 2) {
    return {};
  }
  return {n * (n - 1) / 2, (n - 1) * (n + 3) / 4, n - 1, n - 1, 2};
}

}  // namespace detail

namespace {

using detail::descending;
using detail::peeled;

using U = std::uint64_t;

// ceil(log2 n), n >= 1.
U ceilLog2(U n) noexcept { return static_cast<U>(std::bit_width(n - 1)); }

// x / d rounded down, d > 0.
std::int64_t floorDiv(std::int64_t x, std::int64_t d) noexcept {
  return x / d - static_cast<std::int64_t>(x % d != 0 && x < 0);
}

std::int64_t ceilDiv(std::int64_t x, std::int64_t d) noexcept { return -floorDiv(-x, d); }

// Insertion: one shift per inversion; a key costs its shifts and one comparison more, unless
// it is below everything before it and runs to index 0.
ExactInsertion insertion(Order order, U n, U run) {
  if (n < 2) {
    return {};
  }
  U inversions = 0;
  U minima = 0;  // keys below every element before them
  switch (order) {
    case Order::ascending:
    case Order::allEqual:
      break;
    case Order::descending:
      inversions = n * (n - 1) / 2;
      minima = n - 1;
      break;
    case Order::pushFront:
      inversions = n - 1;
      minima = 1;
      break;
    case Order::alternating:
      inversions = n / 2;
      minima = 1;
      break;
    case Order::pipeOrgan: {
      const U k = n / 2;
      inversions = n % 2 == 0 ? k * (k - 1) : k * k;
      break;
    }
    case Order::sawtooth: {
      const U teeth = (n + run - 1) / run;
      const U last = n - (teeth - 1) * run;
      inversions = (teeth - 1) * (run * (run - 1) / 2) + last * (last - 1) / 2;
      minima = std::min(run, n) - 1;
      break;
    }
    case Order::medianOf3Killer: {
      const U k = (n - n % 4) / 2;
      const U h = k / 2;
      inversions = k * (k - 1) / 2 + h * (h - 1) / 2;
      break;
    }
  }
  return {inversions + (n - 1) - minima, inversions};
}

// The sum of term(a, c, b) over the merges of [0, n), each of [a, b) split at c.
template <class Term>
U overMerges(U n, Term term) {
  U sum = 0;
  std::vector<std::array<U, 2>> ranges = {{0, n}};
  while (!ranges.empty()) {
    const auto [a, b] = ranges.back();
    ranges.pop_back();
    if (b - a < 2) {
      continue;
    }
    const U c = a + (b - a) / 2;
    sum += term(a, c, b);
    ranges.push_back({a, c});
    ranges.push_back({c, b});
  }
  return sum;
}

// Positions first + i step holding first value + i rise, for i in [0, count): one increasing
// strand of an array.
struct Strand {
  std::int64_t first;
  std::int64_t step;
  std::int64_t value;
  std::int64_t rise;
  std::int64_t count;

  // The indexes i whose positions lie in [x, y).
  std::array<std::int64_t, 2> within(std::int64_t x, std::int64_t y) const noexcept {
    const std::int64_t lo = std::max<std::int64_t>(0, ceilDiv(x - first, step));
    const std::int64_t hi = std::min(count, std::max<std::int64_t>(0, ceilDiv(y - first, step)));
    return {lo, hi};
  }
  // Whether [x, y) holds a position of it, and then the largest value it holds there.
  bool top(std::int64_t x, std::int64_t y, std::int64_t& v) const noexcept {
    const auto [lo, hi] = within(x, y);
    if (hi <= lo) {
      return false;
    }
    v = std::max(v, value + (hi - 1) * rise);
    return true;
  }
  // The values in [x, y) above v, or from v up when equal counts.
  std::int64_t above(std::int64_t x, std::int64_t y, std::int64_t v, bool equal) const noexcept {
    const auto [lo, hi] = within(x, y);
    const std::int64_t from = equal ? ceilDiv(v - value, rise) : floorDiv(v - value, rise) + 1;
    return std::max<std::int64_t>(0, hi - std::max(from, lo));
  }
};

// A merge of L = [a, c) and R = [c, b) compares until one run is used up: all b - a elements but
// the rest copied after. R's head goes first on ties, so L runs out first when its largest
// value lies below R's, and the rest is R's values above it; else the rest is L's values from
// R's largest up.
U mergeByStrands(U n, const std::vector<Strand>& strands) {
  return overMerges(n, [&](U a, U c, U b) {
    const auto x = static_cast<std::int64_t>(a);
    const auto m = static_cast<std::int64_t>(c);
    const auto y = static_cast<std::int64_t>(b);
    std::int64_t topLeft = INT64_MIN;
    std::int64_t topRight = INT64_MIN;
    for (const Strand& s : strands) {
      s.top(x, m, topLeft);
      s.top(m, y, topRight);
    }
    const std::int64_t rest = std::accumulate(
        strands.begin(), strands.end(), std::int64_t{0}, [&](std::int64_t sum, const Strand& s) {
          return sum + (topLeft < topRight ? s.above(m, y, topLeft, false)
                                           : s.above(x, m, topRight, true));
        });
    return b - a - static_cast<U>(rest);
  });
}

// Musser's killer as four strands: the even and odd places of its first half, its second
// half, and the ascending rest.
std::vector<Strand> killerStrands(U n) {
  const auto m = static_cast<std::int64_t>(n - n % 4);
  const std::int64_t k = m / 2;
  std::vector<Strand> strands;
  if (k > 0) {
    strands.push_back({0, 2, 0, 2, k / 2});
    strands.push_back({1, 2, k, 2, k / 2});
    strands.push_back({k, 1, 1, 2, k});
  }
  if (static_cast<std::int64_t>(n) > m) {
    strands.push_back({m, 1, m, 1, static_cast<std::int64_t>(n) - m});
  }
  return strands;
}

U mergeComparisons(Order order, U n, U run) {
  if (n < 2) {
    return 0;
  }
  const U halves = digitSum(n);  // the sum of the left runs' lengths
  switch (order) {
    case Order::ascending:
      return halves;
    case Order::descending:
    case Order::allEqual:
      return mergeCopies(n) - halves;
    case Order::pushFront:
      return halves + ceilLog2(n) - 1;
    case Order::pipeOrgan:
      return digitSum(n / 2) + (mergeCopies(n - n / 2) - digitSum(n - n / 2)) + n - 1;
    case Order::alternating:
      // A split between the two of a pair costs one comparison more, once R goes past it.
      return halves + overMerges(n, [](U, U c, U b) { return U{c % 2 == 1 && b - c >= 2}; });
    case Order::sawtooth:
      // Only the tooth that the split cuts costs more than L's length.
      return halves + overMerges(n, [n, run](U a, U c, U b) {
               if (c % run == 0) {
                 return U{0};
               }
               const U start = c / run * run;
               const U end = std::min(start + run, n);
               return b > end ? end - c : (b - c) - (c - std::max(a, start));
             });
    case Order::medianOf3Killer:
      return mergeByStrands(n, killerStrands(n));
  }
  return 0;
}

ExactQuicksort alternating(U n) {
  const U h = n / 2;
  ExactQuicksort q{h * h, h * h, h, h, 2};
  if (n % 2 == 1) {
    // The last element, the maximum, goes first, with all n - 1 others on its left.
    q.comparisons += n - 1;
    q.exchanges += n;
    q.partitions += 1;
    q.partitionDepth += 1;
  }
  return q;
}

ExactQuicksort killer(U n) {
  const U m = n - n % 4;
  ExactQuicksort q{0, 0, 0, 0, 2};
  // The rest, ascending and above the killer, peels one element a partition.
  for (U length = std::max<U>(m + 1, 2); length <= n; ++length) {
    q.comparisons += length - 1;
    q.exchanges += length;
    q.partitions += 1;
  }
  if (m >= 4) {
    // The killer's maximum is last; then each of the odd lengths m - 1, ..., 3 peels two.
    const U j = (m - 2) / 2;
    q.comparisons += (m - 1) + j * (j + 1);
    q.exchanges += m + j * (j + 1);
    q.partitions += 1 + j;
  }
  q.partitionDepth = q.partitions;
  return q;
}

// Tooth by tooth from the last: each partition takes the whole prefix, the teeth before all
// below the pivot, the tooth's minimum; the tooth's rest, its maximum last, peels one element,
// and leaves a descending run.
ExactQuicksort sawtooth(U n, U run) {
  const U teeth = (n + run - 1) / run;
  ExactQuicksort q{0, 0, 0, 0, 2};
  U prefix = n;
  for (U t = teeth; t-- > 0 && prefix >= 2;) {
    const U length = std::min(run, n - t * run);
    q.comparisons += prefix - 1;
    q.exchanges += prefix - length + 1;
    q.partitions += 1;
    q.partitionDepth = std::max(q.partitionDepth, teeth - t);
    if (length >= 3) {
      const ExactQuicksort tail = descending(length - 2);
      q.comparisons += length - 2 + tail.comparisons;
      q.exchanges += length - 1 + tail.exchanges;
      q.partitions += 1 + tail.partitions;
      q.partitionDepth = std::max(q.partitionDepth, teeth - t + 1 + tail.partitionDepth);
      // The first tooth's rest is the range's larger part, partitioned in the same frame.
      q.stackDepth = std::max<U>(q.stackDepth, t > 0 ? 3 : 2);
    }
    prefix -= length;
  }
  return q;
}

ExactQuicksort quicksort(Order order, U n, U run) {
  if (n < 2) {
    return {};
  }
  switch (order) {
    case Order::ascending:
    case Order::allEqual:
      return peeled(n);
    case Order::descending:
      return descending(n);
    case Order::pushFront:
      // The minimum, last, goes first and pushes the next one to the back: n - 1 times.
      return {n * (n - 1) / 2, n - 1, n - 1, n - 1, 2};
    case Order::alternating:
      return alternating(n);
    case Order::medianOf3Killer:
      return killer(n);
    case Order::sawtooth:
      return sawtooth(n, run);
    case Order::pipeOrgan:
      return detail::organ(n);
  }
  return {};
}

}  // namespace

std::uint64_t digitSum(std::size_t n) noexcept {
  U sum = 0;
  for (U half = 1; half < n; half <<= 1) {
    const U period = half << 1;
    if (period == 0) {  // the top bit: set from 2^63 on
      return sum + (n - half);
    }
    sum += n / period * half + (n % period > half ? n % period - half : 0);
  }
  return sum;
}

std::uint64_t mergeCopies(std::size_t n) noexcept {
  if (n < 2) {
    return 0;
  }
  const U levels = ceilLog2(n);
  return n * levels - (U{1} << levels) + n;
}

Exact exact(Order order, std::size_t n, std::uint64_t run) {
  run = std::max<U>(run, 1);
  return {insertion(order, n, run), quicksort(order, n, run), mergeComparisons(order, n, run)};
}

}  // namespace model
