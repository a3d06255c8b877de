// Sorts a small array with the counting build of one routine, or of several side by side, and
// shows each step it makes.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "common/check.hpp"
#include "common/draws.hpp"
#include "common/exit.hpp"
#include "html.hpp"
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

// Whether path names something other than a file, a device or a pipe, which is written in place.
bool isSpecial(const std::string& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

// Opens a temporary file beside path, readable as a file that fopen made; its name in temp.
std::FILE* openBeside(const std::string& path, std::string& temp) {
  temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    failOnFile("cannot open", path);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  std::FILE* const file = ::fchmod(fd, 0666 & ~mask) == 0 ? ::fdopen(fd, "w") : nullptr;
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    std::remove(temp.c_str());
    errno = error;
    failOnFile("cannot open", path);
  }
  return file;
}

// Writes the page to the file path, whole or not at all: to a temporary beside it, renamed to
// path once written; to standard output for "-".
void writePage(const std::vector<Trace>& traces, const Origin& origin, const std::string& path) {
  if (path == "-") {
    writeHtml(traces, origin, stdout);
    return;
  }
  const bool special = isSpecial(path);
  std::string temp = path;
  std::FILE* const file = special ? std::fopen(path.c_str(), "w") : openBeside(path, temp);
  if (file == nullptr) {
    failOnFile("cannot open", path);
  }
  writeHtml(traces, origin, file);
  bool lost = std::fflush(file) == EOF || std::ferror(file) != 0;
  lost = std::fclose(file) == EOF || lost;
  if (!lost && !special && std::rename(temp.c_str(), path.c_str()) != 0) {
    lost = true;
  }
  if (lost) {
    const int error = errno;
    if (!special) {
      std::remove(temp.c_str());
    }
    errno = error;
    failOnFile("write error on", path);
  }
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
  }
  common::finish(kProgram);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace trace

int main(int argc, char** argv) { return trace::run(argc, argv); }
