// The page's own routines: the counting build of the library with sortbench-trace's recorder and
// JSON Lines writer, and the lab's counted run with its tracer and the program's lab sorts,
// compiled to WebAssembly, behind the few C functions the page calls. Each trace is the very
// text that `sortbench-trace SORT --json --steps` prints for the same array.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/draws.hpp"
#include "common/shapes.hpp"
#include "lab_trace.hpp"
#include "output.hpp"
#include "steps.hpp"

namespace trace {
namespace {

// The values the page writes before trace_values, the shape's name it writes before
// trace_shaped, and the text of the last trace or why there is none.
std::vector<long> given;
std::string shapeText;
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

// The shapes by number, [0, shape_count()), each named as --shape names it: all but full_range,
// whose values span a 64-bit long, which the page's build (a 32-bit long) cannot hold.
std::size_t shape_count() { return common::kShapes.size() - 1; }
static_assert(common::kShapes.back().kind == common::ShapeKind::fullRange);

const char* shape_name(int k) {
  return k < 0 || static_cast<std::size_t>(k) >= shape_count()
             ? nullptr
             : common::kShapes[static_cast<std::size_t>(k)].name;
}

// Room for a shape's name of n characters, NAME or NAME:PARAM, to be written before
// trace_shaped.
char* shape_buffer(std::size_t n) {
  trace::shapeText.assign(n, '\0');
  return trace::shapeText.data();
}

// Traces sort number `sort` over the array its phase sorts with seed, size elements and the
// shape of shape_buffer (random: of values values), as `--shape` draws it; a shape that is none
// is refused, as a lab sort past its limit is.
const char* trace_shaped(int sort, unsigned seed, std::size_t size, long values) {
  const auto k = static_cast<std::size_t>(sort);
  std::string why;
  const std::optional<common::Shape> shape = common::parseShape(trace::shapeText, &why);
  if (sort < 0 || k >= trace::sortCount() || values < 1) {
    return nullptr;
  }
  if (!shape) {
    trace::text = "refused: --shape: " + why;
    return trace::text.c_str();
  }
  if (shape->kind == common::ShapeKind::fullRange) {
    trace::text =
        "refused: --shape: full_range draws over a 64-bit long; the page's is 32 bits: "
        "sortbench-trace draws it";
    return trace::text.c_str();
  }
  const common::Sort phase = k < trace::kLibrary ? common::kPhaseOrder[k] : common::Sort::quicksort;
  trace::Origin origin;
  origin.seed = seed;
  origin.count = size;
  origin.values = values;
  origin.shape = shape->kind == common::ShapeKind::random ? "" : common::shapeName(*shape);
  return trace::traceInto(k, common::phaseArray(phase, seed, size, values, *shape), origin);
}

// Traces lab sort number `sort` over the size elements that McIlroy's adversary builds against
// it, as `--adversary` does; null for a library sort.
const char* trace_adversary(int sort, std::size_t size) {
  const auto k = static_cast<std::size_t>(sort);
  if (sort < 0 || k < trace::kLibrary || k >= trace::sortCount()) {
    return nullptr;
  }
  const sortbench::lab::Entry& entry = sortbench::lab::registered()[k - trace::kLibrary];
  trace::Origin origin;
  origin.count = size;
  origin.adversary = entry.name;
  return trace::traceInto(k, sortbench::lab::adversary(entry, size).input, origin);
}

std::size_t trace_length() { return trace::text.size(); }

}  // extern "C"
