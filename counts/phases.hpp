// The benchmark's three phases, run with the counting routines, and their counts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/check.hpp"
#include "counters.hpp"
#include "model.hpp"
#include "progress.hpp"

namespace counts {

// What one run counted, beside the model's figures for the data it drew.
struct RunCounts {
  unsigned seed = 0;
  std::size_t n = 0;
  long values = 0;
  std::uint64_t drawn = 0;  // the insertion phase's draws
  bool insertion = false;   // whether triInsertion sorted the insertion phase's array
  instrumented::InsertionCounts insertionCounts;
  model::Insertion insertionModel;
  instrumented::QuicksortCounts quicksort;
  model::Quicksort quicksortModel;
  instrumented::MergeCounts merge;
  model::Merge mergeModel;
};

// Runs the insertion, quicksort and merge phases as the program does, on the arrays that
// common::drawPhases draws from seed: n elements each, of values values, in [1, RAND_MAX + 1].
// With insertion, also sorts the insertion phase's array with triInsertion after its fill. Each
// sort, as it begins, is handed to progress when one is given. Throws std::bad_alloc when an
// array cannot be had, and common::CheckError when a sort's result is wrong.
RunCounts measure(unsigned seed, std::size_t n, long values, bool insertion = false,
                  Progress* progress = nullptr);

}  // namespace counts
