// Sorts a small array with the counting build of one routine, or of several side by side, and
// shows each step it makes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "common/check.hpp"
#include "common/draws.hpp"
#include "common/exit.hpp"
#include "common/file_out.hpp"
#include "common/input_file.hpp"
#include "html.hpp"
#include "lab_trace.hpp"
#include "options.hpp"
#include "output.hpp"
#include "steps.hpp"

namespace trace {
namespace {

constexpr const char* kProgram = "sortbench-trace";

// One sort's trace: the library's steps, or a lab sort's lines, text or JSON, made already.
struct SortTrace {
  std::string name;
  bool lab = false;
  Trace library;
  std::string lines;
};

// Writes trace to out as JSON Lines with every step, after origin's line when it has a seed.
void writeJson(const SortTrace& trace, const Origin& origin, bool steps, std::FILE* out) {
  if (trace.lab) {
    std::fputs(trace.lines.c_str(), out);
  } else {
    writeJsonLines(trace.library, origin, steps, out);
  }
}

// Writes the page to the file path, whole or not at all, or to standard output for "-".
void writePage(const std::vector<SortTrace>& traces, const Origin& origin,
               const std::string& path) {
  const auto write = [&](std::FILE* out) {
    for (const SortTrace& trace : traces) {
      writeJson(trace, &trace == &traces.front() ? origin : Origin{}, true, out);
    }
  };
  if (path == "-") {
    writeHtml(write, stdout);
    return;
  }
  common::writeWhole(path, [&](std::FILE* out) { writeHtml(write, out); });
}

// Each trace as text or JSON Lines, one after another, the first with origin; the texts of
// several sorts each under its sort's name, a blank line between.
void writeTraces(const std::vector<SortTrace>& traces, const Origin& origin,
                 const TraceOptions& options) {
  for (const SortTrace& trace : traces) {
    const bool first = &trace == &traces.front();
    if (options.json) {
      writeJson(trace, first ? origin : Origin{}, options.steps, stdout);
      continue;
    }
    if (first && told(origin) && traces.size() > 1) {
      std::printf("%s\n", originLine(origin, false).c_str());
    }
    if (traces.size() > 1) {
      std::printf("%s%s:\n", first ? "" : "\n", trace.name.c_str());
    }
    if (trace.lab) {
      std::fputs(trace.lines.c_str(), stdout);
    } else {
      writeText(trace.library, traces.size() > 1 ? Origin{} : origin, options.steps);
    }
  }
}

// Each sort named, on A, in order: every run made before anything is written. A lab sort's
// lines carry origin when it is the only sort and written as text, or first and as JSON. What
// the lab sorts' counts call for on how to count exchanges goes to hints.
std::vector<SortTrace> traceAll(const TraceOptions& options, const std::vector<long>& A,
                                const Origin& origin, std::vector<std::string>& hints) {
  const bool json = options.json || options.html;
  std::vector<SortTrace> traces;
  for (const NamedSort& named : options.sorts) {
    SortTrace t;
    if (named.lab != nullptr) {
      const bool first = traces.empty() && (json || options.sorts.size() == 1);
      std::string hint;
      t = {named.lab->name,
           true,
           {},
           labTrace(*named.lab, A, first ? origin : Origin{}, json, options.limit, &hint,
                    options.html.has_value())};
      if (!hint.empty()) {
        hints.push_back(std::move(hint));
      }
    } else {
      t = {common::sortName(named.sort), false, traceSort(named.sort, A), ""};
    }
    traces.push_back(std::move(t));
  }
  return traces;
}

// The array McIlroy's adversary builds against the first sort, written to its file when asked.
std::vector<long> adversaryArray(const TraceOptions& options) {
  std::vector<long> A =
      sortbench::lab::adversary(*options.sorts.front().lab, options.draws.count).input;
  if (options.adversaryOut) {
    common::writeWhole(*options.adversaryOut, [&A](std::FILE* out) { common::writeInput(A, out); });
  }
  return A;
}

// The program, from its command line to its exit status.
int run(int argc, char** argv) {
  const TraceOptions options =
      common::readOrExit(kProgram, traceUsage(), readTraceOptions, argc, argv);
  if (options.html && !hasPage()) {
    common::fail(kProgram, common::kUsageStatus,
                 "--html: this build has no page: its script is bundled by esbuild, which the "
                 "build was configured without (Debian package: esbuild)");
  }
  try {
    Origin origin;
    std::vector<long> A = options.values;
    if (options.input) {
      A = options.input->values;
    } else if (options.adversary) {
      A = adversaryArray(options);
      origin.count = A.size();
      origin.adversary = options.sorts.front().lab->name;
    } else if (A.empty()) {
      // Several sorts sort the array that the first one's phase draws.
      const common::Shape& shape = options.draws.shape;
      origin.seed = options.draws.seed.value_or(common::clockSeed());
      origin.count = options.draws.count;
      origin.values = options.draws.values;
      origin.shape = shape.kind == common::ShapeKind::random ? "" : common::shapeName(shape);
      A = common::phaseArray(options.sorts.front().sort, *origin.seed, origin.count, origin.values,
                             shape);
    }
    std::vector<std::string> hints;
    const std::vector<SortTrace> traces = traceAll(options, A, origin, hints);
    if (options.html) {
      writePage(traces, origin, *options.html);
    } else {
      writeTraces(traces, origin, options);
    }
    for (const std::string& hint : hints) {
      std::fprintf(stderr, "%s: %s\n", kProgram, hint.c_str());
    }
  } catch (const std::bad_alloc&) {
    common::fail(kProgram, EXIT_FAILURE, "memory exhausted");
  } catch (const common::CheckError& e) {
    common::fail(kProgram, EXIT_FAILURE, e.what());
  } catch (const common::FileError& e) {
    common::fail(kProgram, EXIT_FAILURE, e.what());
  } catch (const StepLimit& e) {
    common::fail(kProgram, EXIT_FAILURE, e.what());
  } catch (const sortbench::lab::Fault& e) {
    common::fail(kProgram, EXIT_FAILURE, e.what());
  }
  common::finish(kProgram);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace trace

int main(int argc, char** argv) { return trace::run(argc, argv); }
