// sortbench-trace's command line.
#pragma once

#include <cstddef>
#include <vector>

#include "etapes.hpp"
#include "options.hpp"

// The most elements a trace shows: it is for reading.
inline constexpr std::size_t kTailleTraceMax = 1000;

struct OptionsTrace {
  Tri tri = Tri::rapide;
  bool steps = false;
  // The values to sort, as given; none: the array is drawn as tirage says.
  std::vector<long> valeurs;
  // --seed, --size, --values, --json and --help, with the trace's own defaults.
  Options tirage = {.seed = {}, .size = 12, .values = 10, .json = false, .help = false};
};

// The usage text that --help prints.
extern const char* const kUsageTrace;

// Reads [1, argc) of argv; throws ErreurArguments at the first bad argument.
OptionsTrace lireOptionsTrace(int argc, const char* const* argv);
