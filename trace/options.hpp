// sortbench-trace's command line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/draws.hpp"
#include "common/options.hpp"

// The most elements a trace shows: it is for reading.
inline constexpr std::size_t kTailleTraceMax = 1000;
// The array drawn when none is given: small enough to read, with runs of equal values.
inline constexpr std::size_t kTailleTrace = 12;
inline constexpr long kValeursTrace = 10;
// The largest magnitude a page holds exactly: its script's numbers are doubles.
inline constexpr long kValeurPageMax = 1L << 53;

struct OptionsTrace {
  common::Sort tri = common::Sort::quicksort;
  bool steps = false;
  bool json = false;
  bool help = false;
  // Where --html writes its page, "-" for standard output; none without --html.
  std::optional<std::string> html;
  // The values to sort, as given; none: the array is drawn as draws says.
  std::vector<long> valeurs;
  common::DrawOptions draws{std::nullopt, kTailleTrace, kValeursTrace};
};

// The usage text that --help prints.
extern const char* const kUsageTrace;

// Reads [1, argc) of argv; throws common::UsageError at the first bad argument.
OptionsTrace lireOptionsTrace(int argc, const char* const* argv);
