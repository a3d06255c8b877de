// sortbench-trace's output: a trace as lines to read or as JSON Lines (html.hpp: the page).
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "steps.hpp"

namespace trace {

// Where the array came from: drawn (seed set), of the run's draw or of a shape, or given.
struct Origin {
  std::optional<unsigned> seed;
  std::size_t count = 0;
  long values = 0;
  std::string shape;  // the shape's name, NAME or NAME:PARAM; empty for the run's draw
  // The lab sort that McIlroy's adversary built the array against, seed unset; empty otherwise.
  std::string adversary;
};

// Whether origin says anything: a drawn array, or the adversary's.
inline bool told(const Origin& origin) { return origin.seed || !origin.adversary.empty(); }

// The line, without its newline, that says where a drawn array came from: "seed S, size N,
// values V" (or "shape NAME" in place of the values), or as JSON the "seed" event, which gives
// the shape too when there is one. For the adversary's array, "adversary against SORT, size N";
// in JSON the sort's "before" event says it.
std::string originLine(const Origin& origin, bool json);

// Writes trace to standard output, one line per call, each indented by its depth; with steps,
// each call's exchanges, takes or shifts before it.
void writeText(const Trace& trace, const Origin& origin, bool steps);

// Writes the calls as JSON Lines in the order made, one object a line, its kind under "event";
// with steps, every step of every call too.
void writeJsonLines(const Trace& trace, const Origin& origin, bool steps, std::FILE* out);

}  // namespace trace
