// The benchmark's three phases, run with the counting routines, and their counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <sortbench/lab.hpp>

#include "common/check.hpp"
#include "common/draws.hpp"
#include "counters.hpp"
#include "model.hpp"
#include "progress.hpp"

namespace counts {

// The lab sorts a run counts too, each on a copy of the array that phase's phase sorts.
struct LabRun {
  std::vector<const sortbench::lab::Entry*> sorts;
  common::Sort phase = common::Sort::quicksort;
};

// One lab sort's counts.
struct LabCounts {
  const char* name = "";
  sortbench::lab::Counts counts;
};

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
  common::Sort labPhase = common::Sort::quicksort;
  std::vector<LabCounts> lab;  // in the order asked for
};

// Runs the insertion, quicksort and merge phases as the program does, on the arrays that
// common::drawPhases draws from seed: n elements each, of values values, in [1, RAND_MAX + 1].
// With insertion, also sorts the insertion phase's array with triInsertion after its fill. Each
// sort, as it begins, is handed to progress when one is given, the lab sorts by their index in
// lab.sorts. Then counts each lab sort of lab,
// once every array is drawn (a sort that calls rand() leaves the phases' draws alone). Throws
// std::bad_alloc when an array cannot be had, common::CheckError when a library sort's result is
// wrong, and sortbench::lab::Fault when a lab sort goes wrong.
RunCounts measure(unsigned seed, std::size_t n, long values, bool insertion = false,
                  Progress* progress = nullptr, const LabRun& lab = {});

}  // namespace counts
