// The quicksort on the pipe organ, stage by stage. Every range its partitions make is one of
// three forms, each held by a few values (docs/counting.md, "The pipe organ"):
//   organ(c, x, M, P):  [x..M] up, [P..c] down, [c..x-1] up (P = M, or M - 1 when M is single)
//   turned(y, x, M, P): [y..x] down, [x..M] up, [P..y+1] down
//   vee(p, b, q):       [p..b] down, [b..q] up
// A partition of an organ leaves a vee on its left and, on its right, the elements above the
// pivot turned by as many places as the scan found elements not above it: an organ or a turned
// organ again. A vee's partitions peel one or two elements each, in closed form. There are
// O(log n) stages.
#include <algorithm>
#include <cassert>
#include <cstdint>

#include "organ.hpp"

namespace model::detail {

namespace {

using U = std::uint64_t;
using I = std::int64_t;

U count(I first, I last) { return last >= first ? static_cast<U>(last - first + 1) : 0; }

// The counts of a range of size elements whose partition finds below elements not above the
// pivot (which goes between them and the rest) and leaves parts of left and right elements.
ExactQuicksort partitioned(U size, U below, U left, const ExactQuicksort& l, U right,
                           const ExactQuicksort& r) {
  ExactQuicksort q;
  q.comparisons = size - 1 + l.comparisons + r.comparisons;
  q.exchanges = below + 1 + l.exchanges + r.exchanges;
  q.partitions = 1 + l.partitions + r.partitions;
  q.partitionDepth = 1 + std::max(l.partitionDepth, r.partitionDepth);
  // sousTriRapide calls itself on the smaller part, the right one on a tie, and loops on the
  // other in the same frame.
  const bool leftSmaller = left < right;
  q.stackDepth = std::max(1 + (leftSmaller ? l : r).stackDepth, (leftSmaller ? r : l).stackDepth);
  return q;
}

const ExactQuicksort kNothing{};

ExactQuicksort vee(I p, I b, I q) {
  const U down = count(b, p);
  const U up = count(b, q);
  if (down + up < 2) {
    return {};
  }
  if (up == 0) {
    return descending(down);
  }
  if (down == 0) {
    return peeled(up);
  }
  const U size = down + up;
  if (q >= p) {
    // Every element is <= the last: it stays there, and the rest is a vee one shorter.
    return partitioned(size, size - 1, size - 1, vee(p, b, q - 1), 0, kNothing);
  }
  // q = p - 1: only the first element is above the pivot; each partition peels it and the
  // pivot, k times over the odd sizes 2k + 1, ..., 3.
  assert(q == p - 1);
  const U k = (size - 1) / 2;
  return {k * (k + 1), k * (k + 1), k, k, 2};
}

ExactQuicksort turned(I y, I x, I M, I P);

ExactQuicksort organ(I c, I x, I M, I P) {
  const U up = count(x, M);
  const U down = count(c, P);
  const U tail = count(c, x - 1);
  if (up == 0) {
    return vee(P, c, x - 1);
  }
  assert(down > 0 || tail == 0);
  if (down == 0) {
    return peeled(up);
  }
  const U size = up + down + tail;
  if (tail == 0) {
    // The pivot is c, and only the first element is not above it; the rest, turned by the last
    // exchange, is an organ one value up with one element in its tail.
    const bool rest = M > c;
    return partitioned(size, 1, 1, kNothing, size - 2, rest ? organ(c + 1, c + 2, M, P) : kNothing);
  }
  // The pivot is x - 1: [x-1..c] down and [c..x-2] up make the vee on the left; the elements
  // above it, [x..M] up and [P..x] down, turned by 2 tail places.
  assert(P >= x - 1);
  const U above = up + count(x, P);
  const ExactQuicksort left = vee(x - 1, c, x - 2);
  ExactQuicksort right;
  if (above > 0) {
    const U turn = 2 * tail % above;
    right = turn <= up ? organ(x, x + static_cast<I>(turn), M, P)
                       : turned(P - static_cast<I>(turn - up), x, M, P);
  }
  return partitioned(size, 2 * tail - 1, 2 * tail - 1, left, above, right);
}

ExactQuicksort turned(I y, I x, I M, I P) {
  // The pivot is y + 1: everything before [y+2..M] is not above it, and nothing after.
  const U size = count(x, y) + count(x, M) + count(y + 1, P);
  const U below = 2 * count(x, y) + 1;
  const U above = count(y + 2, M) + count(y + 2, P);
  const ExactQuicksort left = vee(y, x, y + 1);
  const ExactQuicksort right = above > 0 ? organ(y + 2, y + 3, M, P) : kNothing;
  return partitioned(size, below, below, left, above, right);
}

}  // namespace

ExactQuicksort organ(U n) {
  if (n < 2) {
    return {};
  }
  // Up to ceil(n / 2) - 1, then down from floor(n / 2) - 1 to 0.
  return organ(0, 0, static_cast<I>((n + 1) / 2) - 1, static_cast<I>(n / 2) - 1);
}

}  // namespace model::detail
