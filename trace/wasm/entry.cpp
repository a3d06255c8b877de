// The page's own routines: the counting build of the library with sortbench-trace's recorder and
// JSON Lines writer, compiled to WebAssembly, behind the few C functions the page calls. Each
// trace is the very text that `sortbench-trace SORT --json --steps` prints for the same array.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "common/draws.hpp"
#include "output.hpp"
#include "steps.hpp"

namespace trace {
namespace {

// The values the page writes before trace_values, and the text of the last trace.
std::vector<long> given;
char* text = nullptr;
std::size_t length = 0;

// Sort number k of kPhaseOrder, if there is one.
bool sortNumbered(int k, Sort& sort) {
  if (k < 0 || static_cast<std::size_t>(k) >= common::kPhaseOrder.size()) {
    return false;
  }
  sort = common::kPhaseOrder[static_cast<std::size_t>(k)];
  return true;
}

// Traces sort over A and writes its JSON Lines, with every step, into text; returns the text,
// or null when the stream found no memory.
const char* traceInto(Sort sort, std::vector<long> A, const Origin& origin) {
  std::free(text);
  text = nullptr;
  length = 0;
  std::FILE* const stream = open_memstream(&text, &length);
  if (stream == nullptr) {
    return nullptr;
  }
  writeJsonLines(traceSort(sort, std::move(A)), origin, true, stream);
  const bool lost = std::ferror(stream) != 0;
  return std::fclose(stream) == 0 && !lost ? text : nullptr;
}

}  // namespace
}  // namespace trace

// The entry points, exported from the module under these names (see trace/wasm.cmake). Any
// failure outside the stream, a throw included, stops the module with a trap.
extern "C" {

// The sorts by number, [0, sort_count()), each sort's name as the command line names it.
std::size_t sort_count() { return common::kPhaseOrder.size(); }

const char* sort_name(int k) {
  trace::Sort sort{};
  return trace::sortNumbered(k, sort) ? common::sortName(sort) : nullptr;
}

// Room for n values, to be written before trace_values.
long* values_buffer(std::size_t n) {
  trace::given.resize(n);
  return trace::given.data();
}

// Traces sort number `sort` over the values of values_buffer; returns the text, trace_length()
// bytes long and valid until the next trace, or null for no such sort or no memory.
const char* trace_values(int sort) {
  trace::Sort s{};
  return trace::sortNumbered(sort, s) ? trace::traceInto(s, trace::given, trace::Origin{})
                                      : nullptr;
}

// Traces sort number `sort` over the array its phase sorts in sortbench-counts with seed, size
// elements and values values, as trace_values does.
const char* trace_drawn(int sort, unsigned seed, std::size_t size, long values) {
  trace::Sort s{};
  if (!trace::sortNumbered(sort, s) || values < 1) {
    return nullptr;
  }
  return trace::traceInto(s, common::phaseArray(s, seed, size, values),
                          trace::Origin{seed, size, values});
}

std::size_t trace_length() { return trace::length; }

}  // extern "C"
