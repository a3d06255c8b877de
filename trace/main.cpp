// Sorts a small array with the counting build of one routine and shows each step it makes.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/check.hpp"
#include "common/draws.hpp"
#include "common/exit.hpp"
#include "common/file_out.hpp"
#include "options.hpp"
#include "output.hpp"
#include "steps.hpp"

namespace trace {
namespace {

constexpr const char* kProgram = "sortbench-trace";

// Writes the page to the file path, whole or not at all, or to standard output for "-".
void writePage(const Trace& trace, const Origin& origin, const std::string& path) {
  if (path == "-") {
    writeHtml(trace, origin, stdout);
    return;
  }
  common::writeWhole(path, [&](std::FILE* out) { writeHtml(trace, origin, out); });
}

// The program, from its command line to its exit status.
int run(int argc, char** argv) {
  const TraceOptions options =
      common::readOrExit(kProgram, kTraceUsage, readTraceOptions, argc, argv);
  try {
    Origin origin;
    std::vector<long> A = options.values;
    if (A.empty()) {
      origin.seed = options.draws.seed.value_or(common::clockSeed());
      origin.count = options.draws.count;
      origin.values = options.draws.values;
      A = common::phaseArray(options.sort, *origin.seed, origin.count, origin.values);
    }
    const Trace trace = traceSort(options.sort, std::move(A));
    if (options.html) {
      writePage(trace, origin, *options.html);
    } else if (options.json) {
      writeJsonLines(trace, origin, options.steps, stdout);
    } else {
      writeText(trace, origin, options.steps);
    }
  } catch (const std::bad_alloc&) {
    common::fail(kProgram, EXIT_FAILURE, "memory exhausted");
  } catch (const common::CheckError& e) {
    common::fail(kProgram, EXIT_FAILURE, e.what());
  } catch (const common::FileError& e) {
    common::fail(kProgram, EXIT_FAILURE, e.what());
  }
  common::finish(kProgram);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace trace

int main(int argc, char** argv) { return trace::run(argc, argv); }
