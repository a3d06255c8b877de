// sortbench-trace's command line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "common/draws.hpp"
#include "common/input_file.hpp"
#include "common/options.hpp"
#include "run.hpp"

namespace trace {

// The most elements a trace shows: it is for reading.
inline constexpr std::size_t kMaxTraceLength = 1000;
// The array drawn when none is given: small enough to read, with runs of equal values.
inline constexpr std::size_t kTraceLength = 12;
inline constexpr long kTraceValues = 10;
// The largest magnitude a page holds exactly: its script's numbers are doubles.
inline constexpr long kMaxPageValue = 1L << 53;

// The most sorts a page sets side by side.
inline constexpr std::size_t kMaxPageSorts = 3;

// A sort named: the library's own, or a lab sort built in (lab set), whose array is drawn as
// the quicksort phase's.
struct NamedSort {
  common::Sort sort = common::Sort::quicksort;
  const sortbench::lab::Entry* lab = nullptr;
};

struct TraceOptions {
  // The sorts named, in order, each once: several sort the same array, side by side.
  std::vector<NamedSort> sorts;
  // The most operations a lab sort's trace holds.
  std::size_t limit = 100'000;
  bool steps = false;
  bool json = false;
  bool help = false;
  // Where --html writes its page, "-" for standard output; none without --html.
  std::optional<std::string> html;
  // The values to sort, as given; none: the array is drawn as draws says.
  std::vector<long> values;
  common::DrawOptions draws{std::nullopt, kTraceLength, kTraceValues};
  // The values of --input, in place of the draw.
  std::optional<common::GivenInput> input;
  // The array McIlroy's adversary builds against the first sort, a lab sort, of draws.count
  // elements; written to adversaryOut when given.
  bool adversary = false;
  std::optional<std::string> adversaryOut;
};

// The text that --help prints.
std::string traceUsage();

// Reads [1, argc) of argv; throws common::UsageError at the first bad argument.
TraceOptions readTraceOptions(int argc, const char* const* argv);

}  // namespace trace
