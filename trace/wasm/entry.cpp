// The page's own routines: the counting build of the library with sortbench-trace's recorder and
// JSON Lines writer, and the lab's counted run with its tracer and the program's lab sorts,
// compiled to WebAssembly, behind the few C functions the page calls. Each trace is the very
// text that `sortbench-trace SORT --json --steps` prints for the same array.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "common/draws.hpp"
#include "lab_trace.hpp"
#include "output.hpp"
#include "steps.hpp"

namespace trace {
namespace {

// The values the page writes before trace_values, and the text of the last trace or why
// there is none.
std::vector<long> given;
std::string text;

// Sort number k: the library's, in kPhaseOrder, then the lab sorts registered, by name.
constexpr std::size_t kLibrary = common::kPhaseOrder.size();

std::size_t sortCount() { return kLibrary + sortbench::lab::registered().size(); }

// Traces sort number k over A, with every step, into text; returns it, or null for no such sort
// or no memory. A lab sort past the trace's limit gets its refusal, a line that starts with
// "refused: ".
const char* traceInto(std::size_t k, std::vector<long> A, const Origin& origin) {
  text.clear();
  if (k >= kLibrary) {
    std::string refusal;
    text =
        labTraceWithin(sortbench::lab::registered()[k - kLibrary], A, origin, kStepLimit, refusal);
    if (!refusal.empty()) {
      text = "refused: " + refusal;
    }
    return text.c_str();
  }
  char* stream = nullptr;
  std::size_t length = 0;
  std::FILE* const out = open_memstream(&stream, &length);
  if (out == nullptr) {
    return nullptr;
  }
  writeJsonLines(traceSort(common::kPhaseOrder[k], std::move(A)), origin, true, out);
  const bool lost = std::ferror(out) != 0;
  const bool closed = std::fclose(out) == 0;
  if (closed && !lost) {
    text.assign(stream, length);
  }
  std::free(stream);
  return closed && !lost ? text.c_str() : nullptr;
}

}  // namespace
}  // namespace trace

// The entry points, exported from the module under these names (see trace/wasm/CMakeLists.txt).
// Any failure outside the stream, a throw included, stops the module with a trap.
extern "C" {

// The sorts by number, [0, sort_count()), each sort's name as the command line names it.
std::size_t sort_count() { return trace::sortCount(); }

const char* sort_name(int k) {
  const auto n = static_cast<std::size_t>(k);
  if (k < 0 || n >= trace::sortCount()) {
    return nullptr;
  }
  return n < trace::kLibrary ? common::sortName(common::kPhaseOrder[n])
                             : sortbench::lab::registered()[n - trace::kLibrary].name;
}

// Room for n values, to be written before trace_values.
long* values_buffer(std::size_t n) {
  trace::given.resize(n);
  return trace::given.data();
}

// Traces sort number `sort` over the values of values_buffer; returns the text, trace_length()
// bytes long and valid until the next trace, or null for no such sort or no memory.
const char* trace_values(int sort) {
  if (sort < 0 || static_cast<std::size_t>(sort) >= trace::sortCount()) {
    return nullptr;
  }
  return trace::traceInto(static_cast<std::size_t>(sort), trace::given, trace::Origin{});
}

// Traces sort number `sort` over the array its phase sorts in sortbench-counts with seed, size
// elements and values values (a lab sort's: the quicksort phase's), as trace_values does.
const char* trace_drawn(int sort, unsigned seed, std::size_t size, long values) {
  const auto k = static_cast<std::size_t>(sort);
  if (sort < 0 || k >= trace::sortCount() || values < 1) {
    return nullptr;
  }
  const common::Sort phase = k < trace::kLibrary ? common::kPhaseOrder[k] : common::Sort::quicksort;
  trace::Origin origin;
  origin.seed = seed;
  origin.count = size;
  origin.values = values;
  return trace::traceInto(k, common::phaseArray(phase, seed, size, values), origin);
}

std::size_t trace_length() { return trace::text.size(); }

}  // extern "C"
