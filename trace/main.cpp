// Sorts a small array with the counting build of one routine and shows each step it makes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/check.hpp"
#include "common/draws.hpp"
#include "common/exit.hpp"
#include "lab_trace.hpp"
#include "options.hpp"
#include "output.hpp"
#include "steps.hpp"

namespace trace {
namespace {

constexpr const char* kProgram = "sortbench-trace";

// Fails as the counting programs do, naming the file and the system's reason.
[[noreturn]] void failOnFile(const char* what, const std::string& path) {
  const std::string reason = std::string(what) + " " + path + ": " + std::strerror(errno);
  common::fail(kProgram, EXIT_FAILURE, reason.c_str());
}

// Writes the page to the file path, or to standard output for "-".
void writePage(const Trace& trace, const Origin& origin, const std::string& path) {
  if (path == "-") {
    writeHtml(trace, origin, stdout);
    return;
  }
  std::FILE* const file = std::fopen(path.c_str(), "w");
  if (file == nullptr) {
    failOnFile("cannot open", path);
  }
  writeHtml(trace, origin, file);
  const bool lost = std::fflush(file) == EOF || std::ferror(file) != 0;
  if (std::fclose(file) == EOF || lost) {
    failOnFile("write error on", path);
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
      origin.seed = options.draws.seed.value_or(common::clockSeed());
      origin.count = options.draws.count;
      origin.values = options.draws.values;
      A = common::phaseArray(options.lab.empty() ? options.sort : common::Sort::quicksort,
                             *origin.seed, origin.count, origin.values);
    }
    if (!options.lab.empty()) {
      writeLabTrace(*sortbench::lab::findSort(options.lab), A, origin, options.json, options.limit,
                    stdout);
      common::finish(kProgram);
      return EXIT_SUCCESS;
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
