/*
 * Adds up the totals the routines report through their hooks, and passes the same events to an
 * optional observer. Where a hook both counts and calls out, it counts first, so the observer or
 * progress display sees totals that hold the event. Depth is shared between partitions and frames:
 * each partition raises it, and a Frame puts back on exit the depth it saved on entry, so Frames
 * must end in the reverse order of their making.
 */
#include "counters.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace instrumented {

Counters counters;
void (*progress)() noexcept = nullptr;

// Also clears depth and frames, so it must run with no Frame live: the destructor of one left over
// would find frames at 0 and fail its assertion.
void reset() noexcept { counters = Counters{}; }

}  // namespace instrumented

// The hooks' bodies, as src/hooks.hpp declares them in this build.
namespace sortbench::hooks {

using instrumented::counters;
using instrumented::progress;

Observer* observer = nullptr;

void Observer::call(const long*, std::size_t, std::size_t) {}
void Observer::callReturn(const long*, std::size_t, std::size_t) {}
void Observer::partitionStart(const long*, std::size_t, std::size_t, std::uint64_t) {}
void Observer::pivotComparison(const long*, std::size_t, std::size_t, bool) {}
void Observer::exchange(const long*, std::size_t, std::size_t) {}
void Observer::partition(const long*, std::size_t, std::size_t, std::size_t, std::uint64_t) {}
void Observer::mergeStart(const long*, std::size_t, std::size_t, std::size_t) {}
void Observer::take(bool) {}
void Observer::mergeEnd(const long*, std::size_t, std::size_t, std::size_t) {}
void Observer::keyStart(const long*, std::size_t) {}
void Observer::keyComparison(const long*, std::size_t, bool) {}
void Observer::shift(const long*, std::size_t) {}
void Observer::insertion(const long*, std::size_t, std::size_t) {}

void partitionStarted(const long* A, std::size_t first, std::size_t size) noexcept {
  // The depth partitionDone will give it.
  if (observer != nullptr) {
    observer->partitionStart(A, first, size, counters.depth + 1);
  }
}

void partitionDone(const long* A, std::size_t first, std::size_t size, std::size_t middle,
                   std::uint64_t comparisons, std::uint64_t exchanges) noexcept {
  // size is the end of the range, not its length: for first 5 and size 8, middle may be 5, 6 or 7.
  assert(first <= middle && middle < size);
  instrumented::QuicksortCounts& r = counters.quicksort;
  r.comparisons += comparisons;
  r.exchanges += exchanges;
  r.partitions += 1;
  // Raised before the maximum is taken: from depth 0, two passes in one Frame give 1 and 2. A call
  // made then partitions at 3, and its return brings depth back to 2.
  r.partitionDepth = std::max(r.partitionDepth, ++counters.depth);
  if (observer != nullptr) {
    observer->partition(A, first, size, middle, counters.depth);
  }
  if (progress != nullptr) {
    progress();
  }
}

void mergeDone(const long* A, std::size_t first, std::size_t middle, std::size_t size,
               std::uint64_t comparisons) noexcept {
  instrumented::MergeCounts& f = counters.merge;
  f.comparisons += comparisons;
  f.merges += 1;
  if (observer != nullptr) {
    observer->mergeEnd(A, first, middle, size);
  }
  if (progress != nullptr) {
    progress();
  }
}

void buffersAllocated() noexcept { counters.merge.allocations += 2; }

void copies(std::size_t n) noexcept { counters.merge.copies += n; }

void insertionDone(std::uint64_t comparisons, std::uint64_t shifts) noexcept {
  counters.insertion.comparisons += comparisons;
  counters.insertion.shifts += shifts;
}

void draws(std::size_t longeur) noexcept { counters.drawn += longeur; }

// Each pass of sousTriRapide's loop partitions a child of the range it partitioned before, and
// each call a child of its caller's last partition: restoring the depth on exit gives every
// partition its depth in the plain recursion.
Frame::Frame(const long* A, std::size_t first, std::size_t size) noexcept
    : A_(A), first_(first), size_(size), depth_(counters.depth) {
  // Counts this frame before taking the maximum, so a single call gives a stack depth of 1.
  counters.quicksort.stackDepth = std::max(counters.quicksort.stackDepth, ++counters.frames);
  if (observer != nullptr) {
    observer->call(A, first, size);
  }
}

Frame::~Frame() {
  assert(counters.frames > 0);
  counters.depth = depth_;
  --counters.frames;
  if (observer != nullptr) {
    observer->callReturn(A_, first_, size_);
  }
}

}  // namespace sortbench::hooks
