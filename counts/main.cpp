// Runs the benchmark's three phases with the counting build of the routines and prints what
// they counted beside the cost model's figures.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "common/exit.hpp"
#include "estimate.hpp"
#include "heap_array.hpp"
#include "lab_estimate.hpp"
#include "options.hpp"
#include "phases.hpp"
#include "progress.hpp"
#include "report.hpp"
#include "run.hpp"

namespace counts {
namespace {

constexpr const char* kProgram = "sortbench-counts";

// Prints the lab sorts built in, one a line.
void listLabSorts() {
  for (const sortbench::lab::Entry& sort : sortbench::lab::registered()) {
    std::printf("%s\n", sort.name);
  }
}

// The program, from its command line to its exit status.
int run(int argc, char** argv) {
  const Options options = common::readOrExit(kProgram, usage(), readOptions, argc, argv);
  if (options.labSorts) {
    listLabSorts();
    common::finish(kProgram);
    return EXIT_SUCCESS;
  }
  const unsigned seed = options.draws.seed.value_or(common::clockSeed());
  const std::size_t n = options.draws.count;
  const long values = options.draws.values;
  std::optional<Progress> progress;
  const auto fail = [&](const char* reason) {
    if (progress) {
      progress->interrupt();
    }
    common::fail(kProgram, EXIT_FAILURE, reason);
  };
  try {
    // A run whose array cannot be had fails at once, before it announces anything.
    sortbench::allocateArray(n).reset();
    // A long run says so at once, and shows its progress on a terminal only: a pipe or a file
    // gets the one line.
    Estimate estimate = estimateRun(n, values, options.insertion);
    for (const sortbench::lab::Entry* sort : options.lab) {
      estimate.lab.push_back(estimateLab(*sort, options.labPhase, n, values));
    }
    if (options.progress || estimate.seconds() > kSilentSecondsMax) {
      std::fprintf(stderr, "%s: %s\n", kProgram, announcement(estimate).c_str());
      if (isatty(STDERR_FILENO) != 0) {
        progress.emplace(estimate, n, stderr);
      }
    }
    const RunCounts m = measure(seed, n, values, options.insertion, progress ? &*progress : nullptr,
                                {options.lab, options.labPhase});
    if (progress) {
      progress->finish();
    }
    if (options.json) {
      writeJson(m, stdout);
    } else {
      writeTable(m, stdout);
    }
    for (const LabCounts& lab : m.lab) {
      if (const std::string hint = sortbench::lab::exchangeHint(lab.name, lab.counts);
          !hint.empty()) {
        std::fprintf(stderr, "%s: %s\n", kProgram, hint.c_str());
      }
    }
  } catch (const std::bad_alloc&) {
    fail("memory exhausted");
  } catch (const common::CheckError& e) {
    const std::string reason = std::string(e.what()) + " (seed " + std::to_string(seed) + ")";
    fail(reason.c_str());
  } catch (const sortbench::lab::Fault& e) {
    const std::string reason = std::string(e.what()) + " (seed " + std::to_string(seed) + ")";
    fail(reason.c_str());
  }
  common::finish(kProgram);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace counts

int main(int argc, char** argv) { return counts::run(argc, argv); }
