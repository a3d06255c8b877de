// The benchmark's three phases, run with the counting routines, and their counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <sortbench/lab.hpp>

#include "common/check.hpp"
#include "common/draws.hpp"
#include "common/input_file.hpp"
#include "counters.hpp"
#include "exact.hpp"
#include "model.hpp"
#include "progress.hpp"

namespace counts {

// The lab sorts a run counts too, each on a copy of the array that phase's phase sorts.
struct LabRun {
  std::vector<const sortbench::lab::Entry*> sorts;
  common::Sort phase = common::Sort::quicksort;
};

// Where a run's arrays come from: drawn in the run's order as shape says, or given, every
// phase sorting the same values.
struct Input {
  common::Shape shape;
  const common::GivenInput* given = nullptr;
};

// What the model says of the arrays sorted: the expectations of its law for the run's draw (at
// 1 value, where every array drawn is all equal, that order's exact counts); on values drawn at
// random but not by it, the quicksort's expectations over their order alone; on a shape that
// its size orders, the exact counts; elsewhere only the bounds that hold for any array.
enum class Figures { law, order, exact, bounds };

// One lab sort's counts, and the input McIlroy's adversary built for it, when it did.
struct LabCounts {
  const char* name = "";
  sortbench::lab::Counts counts;
  std::vector<long> built;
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
  common::Shape shape;         // the arrays' shape; random for the run's draw
  std::string input;           // the file of the values given, when they were
  Figures figures = Figures::law;
  model::Exact exact;      // with Figures::exact, and the run's draw of 1 value
  bool adversary = false;  // the lab sorts alone, each on its adversary's input
  bool modelOnly = false;  // the model's figures alone: nothing sorted, nothing counted
};

// The model's name of an ordered shape's kind (ascending for any other).
model::Order orderOf(common::ShapeKind kind);

// Runs the insertion, quicksort and merge phases as the program does, on the arrays that
// common::drawPhases draws from seed: n elements each, of input's shape (for the run's draw, of
// values values, in [1, RAND_MAX + 1]), or the values input gives, n of them.
// With insertion, also sorts the insertion phase's array with triInsertion after its fill. Each
// sort, as it begins, is handed to progress when one is given, the lab sorts by their index in
// lab.sorts. Then counts each lab sort of lab,
// once every array is drawn (a sort that calls rand() leaves the phases' draws alone). Throws
// std::bad_alloc when an array cannot be had, common::CheckError when a library sort's result is
// wrong, and sortbench::lab::Fault when a lab sort goes wrong.
RunCounts measure(unsigned seed, std::size_t n, long values, bool insertion = false,
                  Progress* progress = nullptr, const LabRun& lab = {}, const Input& input = {});

// The model's figures for the arrays that measure would sort, drawn as it draws them, none of
// them sorted: at any size, a fraction of a second.
RunCounts modelFigures(unsigned seed, std::size_t n, long values, bool insertion = false,
                       const Input& input = {});

// Counts each lab sort of sorts on the input McIlroy's adversary builds for it, of n elements,
// and keeps that input. Throws sortbench::lab::Fault when a lab sort goes wrong.
RunCounts measureAdversaries(std::size_t n, const std::vector<const sortbench::lab::Entry*>& sorts);

}  // namespace counts
