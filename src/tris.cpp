#include <sortbench/tris.hpp>

#include <cassert>
#include <cstring>

#include "heap_array.hpp"
#include "hooks.hpp"

namespace sortbench {
namespace {

// Merges of fewer elements than this choose each head without a branch (timed over the
// merge phase's data, where 64 was slower and 4,096 no faster).
constexpr std::size_t kBranchlessMergeMax = 512;

// Copies the count elements [from, from + count) to [to, to + count), which do not overlap.
// Three in four of a phase's buffer fills copy one or two elements (worked out from the split
// rule): those, and rests as short, are moved in place, which the merge phase's data showed
// faster than a call to memcpy for each.
inline void copyRun(const long* from, long* to, std::size_t count) noexcept {
  if (count > 2) {
    std::memcpy(to, from, count * sizeof(long));
    return;
  }
  if (count > 0) {
    to[0] = from[0];
  }
  if (count > 1) {
    to[1] = from[1];
  }
}

// Returns p, as a value the optimizer can no longer relate to any other pointer.
inline long* hide(long* p) noexcept {
  asm("" : "+r"(p));
  return p;
}

}  // namespace

void triRapide(long* A, std::size_t n) noexcept { sousTriRapide(A, 0, n); }

void sousTriRapide(long* A, std::size_t first, std::size_t size) noexcept {
  // Counts this frame in the counting build; nothing in any other.
  // cppcheck-suppress unreadVariable
  const hooks::Frame frame(A, first, size);
  // Recursing into the smaller part and looping on the larger keeps the depth at log2 of the
  // range even on sorted or all-equal input, which would otherwise nest once per element.
  while (first + 1 < size) {
    const std::size_t middle = partition(A, first, size);
    // [first, middle) <= A[middle] < [middle + 1, size)
    if (middle - first < size - (middle + 1)) {
      sousTriRapide(A, first, middle);
      first = middle + 1;
    } else {
      sousTriRapide(A, middle + 1, size);
      size = middle;
    }
  }
}

std::size_t partition(long* A, std::size_t first, std::size_t size) noexcept {
  assert(first < size);
  hooks::Partition hook(A, first, size);
  long* const last = A + size - 1;
  const long pivot = *last;
  // The scan starts with i == j, and a compiler that sees it drops the loads and stores of the
  // first self-exchange; hidden, every exchange is made.
  long* i = hide(A + first);
  // i <= j throughout, so every exchange stays inside [first, size - 1). Unrolled, so that
  // the loop's own counter and branch weigh less beside each exchange's loads and stores.
#pragma GCC unroll 8
  for (long* j = A + first; j != last; ++j) {
    const long x = *j;
    hook.comparison(i, j, x <= pivot);
    if (x <= pivot) {
      // The exchange of *i and *j, with *j already in hand.
      *j = *i;
      *i = x;
      hook.exchange(i, j);
      ++i;
    }
  }
  // [first, i) <= pivot < [i, size - 1)
  const auto middle = static_cast<std::size_t>(i - A);
  permuter(A, middle, size - 1);
  hook.exchange(i, last);
  hook.end(middle);
  return middle;
}

void permuter(long* A, std::size_t i, std::size_t j) noexcept {
  const long inter = A[i];
  A[i] = A[j];
  A[j] = inter;
}

void triFusion(long* A, std::size_t size) { sousTriFusion(A, 0, size); }

void sousTriFusion(long* A, std::size_t first, std::size_t size) {
  // Reports the call in the counting build; nothing in any other.
  // cppcheck-suppress unreadVariable
  const hooks::Call call(A, first, size);
  if (first + 1 >= size) {
    return;
  }
  // Equal to (first + size) / 2, without the overflow of the sum.
  const std::size_t middle = first + (size - first) / 2;
  sousTriFusion(A, first, middle);
  sousTriFusion(A, middle, size);
  fusion(A, first, middle, size);
}

void fusion(long* A, std::size_t first, std::size_t middle, std::size_t size) {
  assert(first <= middle && middle <= size);
  hooks::Merge hook(A, first, middle, size);
  const std::size_t n1 = middle - first;
  const std::size_t n2 = size - middle;
  // Both buffers exist before A is touched, so a failed allocation leaves A as it was.
  HeapArray ag = allocateArray(n1);
  HeapArray ad = allocateArray(n2);
  hook.buffers(ag.get());
  copySousTable(A, ag.get(), first, n1);
  copySousTable(A, ad.get(), middle, n2);

  const long* left = ag.get();
  const long* const leftEnd = left + n1;
  const long* right = ad.get();
  const long* const rightEnd = right + n2;
  long* out = A + first;
  if (n1 == 1 && n2 == 1) {
    // Nearly half the merges (951,424 of a phase's 1,999,999, from the split rule) are of two
    // single elements: one comparison places both, with no loop and no rest whose length
    // would have to be tested.
    const long head = *left;
    const long other = *right;
    const bool takeLeft = head < other;
    out[0] = takeLeft ? head : other;
    out[1] = takeLeft ? other : head;
    left += static_cast<std::ptrdiff_t>(takeLeft);
    hook.comparison(left);
  } else {
    // While both runs have elements neither is used up: take the smaller head, the right one
    // on ties. Short runs interleave at random, and a branch on the comparison would miss
    // about every other time: there the head is picked by arithmetic. Long runs of this data
    // give way in long stretches of equal values, which a branch follows at less cost.
    if (size - first < kBranchlessMergeMax) {
      while (left != leftEnd && right != rightEnd) {
        const long head = *left;
        const long other = *right;
        const bool takeLeft = head < other;
        *out++ = takeLeft ? head : other;
        left += static_cast<std::ptrdiff_t>(takeLeft);
        right += static_cast<std::ptrdiff_t>(!takeLeft);
        // left moved if the left head was taken.
        hook.comparison(left);
      }
    } else {
      while (left != leftEnd && right != rightEnd) {
        if (*left < *right) {
          *out++ = *left++;
        } else {
          *out++ = *right++;
        }
        hook.comparison(left);
      }
    }
    // One run is used up; the rest of the other follows as it is.
    const auto restLeft = static_cast<std::size_t>(leftEnd - left);
    copyRun(left, out, restLeft);
    copyRun(right, out + restLeft, static_cast<std::size_t>(rightEnd - right));
  }
  hook.end();
  // Released by hand, left buffer first: the handles alone would free them in the reverse
  // order of their making.
  ag.reset();
  ad.reset();
}

void copySousTable(const long* mainT, long* underT, std::size_t id, std::size_t size) noexcept {
  hooks::copies(size);
  copyRun(mainT + id, underT, size);
}

void triInsertion(long* A, std::size_t n) noexcept {
  hooks::Insertion hook(A);
  for (std::size_t i = 1; i < n; ++i) {
    const long cle = A[i];
    hook.keyStart(i);
    // j counts the elements still to compare, so A[j - 1] is the next one and j == 0 means
    // the scan went past index 0 without the unsigned index wrapping.
    std::size_t j = i;
    while (j > 0) {
      hook.comparison(j, cle < A[j - 1]);
      if (!(cle < A[j - 1])) {
        break;
      }
      A[j] = A[j - 1];
      hook.shift(j);
      --j;
    }
    A[j] = cle;
    hook.placed(i, j);
  }
  hook.end();
}

}  // namespace sortbench
