// sortbench-trace's command line.
#pragma once

#include <cstddef>
#include <vector>

#include "etapes.hpp"
#include "options.hpp"

// The most elements a trace shows: it is for reading.
inline constexpr std::size_t kTailleTraceMax = 1000;
// The array drawn when none is given: small enough to read, with runs of equal values.
inline constexpr std::size_t kTailleTrace = 12;
inline constexpr long kValeursTrace = 10;

// The counting program's options with the trace's defaults for the array drawn.
inline Options tirageParDefaut() {
  Options options;
  options.size = kTailleTrace;
  options.values = kValeursTrace;
  return options;
}

struct OptionsTrace {
  Tri tri = Tri::rapide;
  bool steps = false;
  // The values to sort, as given; none: the array is drawn as tirage says.
  std::vector<long> valeurs;
  // --seed, --size, --values, --json and --help, with the trace's own defaults.
  Options tirage = tirageParDefaut();
};

// The usage text that --help prints.
extern const char* const kUsageTrace;

// Reads [1, argc) of argv; throws ErreurArguments at the first bad argument.
OptionsTrace lireOptionsTrace(int argc, const char* const* argv);
