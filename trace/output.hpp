// sortbench-trace's output: a trace as lines to read or as JSON Lines (html.hpp: the page).
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>

#include "steps.hpp"

namespace trace {

// Where the array came from: drawn (seed set) or given on the command line.
struct Origin {
  std::optional<unsigned> seed;
  std::size_t count = 0;
  long values = 0;
};

// Writes trace to standard output, one line per call, each indented by its depth; with steps,
// each call's exchanges, takes or shifts before it.
void writeText(const Trace& trace, const Origin& origin, bool steps);

// Writes the calls as JSON Lines in the order made, one object a line, its kind under "event";
// with steps, every step of every call too.
void writeJsonLines(const Trace& trace, const Origin& origin, bool steps, std::FILE* out);

}  // namespace trace
