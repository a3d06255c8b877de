// sortbench-trace's output: a trace as lines to read, or as JSON Lines.
#pragma once

#include <cstddef>
#include <optional>

#include "etapes.hpp"

// Where the array came from: drawn (seed set) or given on the command line.
struct Origine {
  std::optional<unsigned> seed;
  std::size_t size = 0;
  long values = 0;
};

// Writes trace to standard output, one line per step, each call's indented by its depth; with
// steps, each partition's exchanges before it.
void ecrireTexte(const Trace& trace, const Origine& origine, bool steps);

// Writes the same steps as JSON Lines: one object a line, its kind under "event".
void ecrireJsonLines(const Trace& trace, const Origine& origine, bool steps);
