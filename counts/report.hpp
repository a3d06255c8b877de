// A run's counts written out, each beside the model's figures for it, each figure of its kind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "phases.hpp"

namespace counts {

// What a model figure is of the count it stands beside.
enum class Kind { expected, exact, atMost, atLeast };

struct Figure {
  Kind kind;
  double value;
};

// One count of one phase and its figures.
struct Line {
  const char* phase;
  const char* count;
  std::uint64_t value;
  std::vector<Figure> figures;
};

// m's counts in the order they are written.
std::vector<Line> reportLines(const RunCounts& m);

// Writes m as a table of one row per figure, under a line that gives the seed (and the phase
// whose array the lab sorts sorted): the ratio count / figure for expected and exact figures,
// within or outside for the bounds. A lab sort's counts have no figure: - in each column; the
// model's figures alone have - for the count and the ratio.
void writeTable(const RunCounts& m, std::FILE* out);

// Writes m as one JSON object: "seed", "size", "values" ("lab_phase" with lab sorts), the
// counts under "phases" (a lab sort's under its name), under
// "model" an object per count holding its figures by kind ("expected", "exact", "at_most",
// "at_least"), and under "ratio" count / figure for the expected and exact ones, null where
// the figure is 0; of the model's figures alone, "model" without "phases" or "ratio".
void writeJson(const RunCounts& m, std::FILE* out);

}  // namespace counts
