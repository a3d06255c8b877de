// Sorts a small array with the counting build of one routine, or of several side by side, and
// shows each step it makes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/check.hpp"
#include "common/draws.hpp"
#include "common/exit.hpp"
#include "common/file_out.hpp"
#include "html.hpp"
#include "lab_trace.hpp"
#include "options.hpp"
#include "output.hpp"
#include "steps.hpp"

namespace trace {
namespace {

constexpr const char* kProgram = "sortbench-trace";

// Writes the page to the file path, whole or not at all, or to standard output for "-".
void writePage(const std::vector<Trace>& traces, const Origin& origin, const std::string& path) {
  if (path == "-") {
    writeHtml(traces, origin, stdout);
    return;
  }
  common::writeWhole(path, [&](std::FILE* out) { writeHtml(traces, origin, out); });
}

// Each trace as text or JSON Lines, one after another, the first with origin; the texts of
// several sorts each under its sort's name, a blank line between.
void writeTraces(const std::vector<Trace>& traces, const Origin& origin,
                 const TraceOptions& options) {
  for (const Trace& trace : traces) {
    const bool first = &trace == &traces.front();
    if (options.json) {
      writeJsonLines(trace, first ? origin : Origin{}, options.steps, stdout);
      continue;
    }
    if (first && origin.seed && traces.size() > 1) {
      std::printf("seed %u, size %zu, values %ld\n", *origin.seed, origin.count, origin.values);
    }
    if (traces.size() > 1) {
      std::printf("%s%s:\n", first ? "" : "\n", common::sortName(trace.sort));
    }
    writeText(trace, traces.size() > 1 ? Origin{} : origin, options.steps);
  }
}

// The program, from its command line to its exit status.
int run(int argc, char** argv) {
  const TraceOptions options =
      common::readOrExit(kProgram, kTraceUsage, readTraceOptions, argc, argv);
  try {
    Origin origin;
    std::vector<long> A = options.values;
    if (A.empty()) {
      // Several sorts sort the array that the first one's phase draws.
      origin.seed = options.draws.seed.value_or(common::clockSeed());
      origin.count = options.draws.count;
      origin.values = options.draws.values;
      A = common::phaseArray(options.sorts.front(), *origin.seed, origin.count, origin.values);
    }
    if (!options.lab.empty()) {
      writeLabTrace(*sortbench::lab::findSort(options.lab), A, origin, options.json, options.limit,
                    stdout);
      common::finish(kProgram);
      return EXIT_SUCCESS;
    }
    std::vector<Trace> traces(options.sorts.size());
    std::ranges::transform(options.sorts, traces.begin(),
                           [&A](const Sort sort) { return traceSort(sort, A); });
    if (options.html) {
      writePage(traces, origin, *options.html);
    } else {
      writeTraces(traces, origin, options);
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
