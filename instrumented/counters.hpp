// The operation counts that the routines' hooks add up in the instrumented build. The hooks'
// bodies, declared in src/hooks.hpp (sortbench::hooks), are defined in counters.cpp.
#pragma once

#include <cstdint>

#include "hooks.hpp"

namespace instrumented {

// The quicksort's counts, named as the counting program reports them.
struct QuicksortCounts {
  std::uint64_t comparisons = 0;  // elements compared with a pivot
  std::uint64_t exchanges = 0;    // self-exchanges and each partition's final one included
  std::uint64_t partitions = 0;
  std::uint64_t partitionDepth = 0;  // most partitions on one path down the plain recursion
  std::uint64_t stackDepth = 0;      // most sousTriRapide frames live at once
};

// The merge sort's counts.
struct MergeCounts {
  std::uint64_t comparisons = 0;  // comparisons of run heads
  std::uint64_t merges = 0;
  std::uint64_t allocations = 0;
  std::uint64_t copies = 0;  // elements copied into the merge buffers
};

// The insertion sort's counts.
struct InsertionCounts {
  std::uint64_t comparisons = 0;  // keys compared with an element before them
  std::uint64_t shifts = 0;       // elements moved one place to the right
};

struct Counters {
  QuicksortCounts quicksort;
  MergeCounts merge;
  InsertionCounts insertion;
  std::uint64_t drawn = 0;  // elements drawn by listeAlea
  // The state behind the depths: the depth of the partition last made in the plain recursion,
  // and the frames now live.
  std::uint64_t depth = 0;
  std::uint64_t frames = 0;
};

// The one set of counts of the counting build: a program of one thread, counting one sort at a
// time.
extern Counters counters;

// Sets every count, and the depth state, back to zero; the observer and progress stay.
void reset() noexcept;

// Called after every partition and every merge, once the totals hold it, for a progress
// display; none (null) by default. Unlike the observer it is never read inside a routine's
// loop, so that it costs the routines nothing that they repeat.
extern void (*progress)() noexcept;

}  // namespace instrumented
