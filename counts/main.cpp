// Runs the benchmark's three phases with the counting build of the routines and prints what
// they counted beside the cost model's figures.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "common/exit.hpp"
#include "common/file_out.hpp"
#include "common/input_file.hpp"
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

// What the run should cost: the library's sorts' expected comparisons on its arrays.
Estimate estimateOf(const Options& o, std::size_t n) {
  if (o.input) {
    return estimateGiven(o.input->values, o.insertion);
  }
  if (o.draws.shape.kind != common::ShapeKind::random) {
    return estimateShape(n, o.draws.shape, o.insertion);
  }
  return estimateRun(n, o.draws.values, o.insertion);
}

// The lab sorts on their adversaries' inputs, the one built written to its file when asked.
void runAdversaries(const Options& o) {
  const RunCounts m = measureAdversaries(o.draws.count, o.lab);
  if (o.adversaryOut) {
    common::writeWhole(*o.adversaryOut,
                       [&m](std::FILE* out) { common::writeInput(m.lab.front().built, out); });
  }
  if (o.json) {
    writeJson(m, stdout);
  } else {
    writeTable(m, stdout);
  }
}

// Writes the model's figures for the arrays of the run options describe, none of them sorted.
void writeModel(const Options& o, unsigned seed, std::size_t n) {
  const Input input{o.draws.shape, o.input ? &*o.input : nullptr};
  try {
    const RunCounts m = modelFigures(seed, n, o.draws.values, o.insertion, input);
    if (o.json) {
      writeJson(m, stdout);
    } else {
      writeTable(m, stdout);
    }
  } catch (const std::bad_alloc&) {
    common::fail(kProgram, EXIT_FAILURE, "memory exhausted");
  }
  common::finish(kProgram);
}

// What a failure's line adds of the arrays: their seed, when one drew them.
std::string drawnFrom(const Options& o, unsigned seed) {
  const bool drawn = !o.input && !common::shapeInfo(o.draws.shape.kind).ordered;
  return drawn ? " (seed " + std::to_string(seed) + ")" : "";
}

// The program, from its command line to its exit status.
int run(int argc, char** argv) {
  const Options options = common::readOrExit(kProgram, usage(), readOptions, argc, argv);
  if (options.labSorts) {
    listLabSorts();
    common::finish(kProgram);
    return EXIT_SUCCESS;
  }
  if (options.adversary) {
    try {
      runAdversaries(options);
    } catch (const std::bad_alloc&) {
      common::fail(kProgram, EXIT_FAILURE, "memory exhausted");
    } catch (const sortbench::lab::Fault& e) {
      common::fail(kProgram, EXIT_FAILURE, e.what());
    } catch (const common::FileError& e) {
      common::fail(kProgram, EXIT_FAILURE, e.what());
    }
    common::finish(kProgram);
    return EXIT_SUCCESS;
  }
  const unsigned seed = options.draws.seed.value_or(common::clockSeed());
  const std::size_t n = options.input ? options.input->values.size() : options.draws.count;
  const long values = options.draws.values;
  if (options.modelOnly) {
    writeModel(options, seed, n);
    return EXIT_SUCCESS;
  }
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
    Estimate estimate = estimateOf(options, n);
    for (const sortbench::lab::Entry* sort : options.lab) {
      // Given values are estimated as a draw of as many would be.
      estimate.lab.push_back(estimateLab(*sort, options.labPhase, n, values,
                                         Progress::steadySeconds,
                                         options.input ? common::Shape{} : options.draws.shape));
    }
    if (options.progress || estimate.seconds() > kSilentSecondsMax) {
      std::fprintf(stderr, "%s: %s\n", kProgram, announcement(estimate).c_str());
      if (isatty(STDERR_FILENO) != 0) {
        progress.emplace(estimate, n, stderr);
      }
    }
    const Input input{options.draws.shape, options.input ? &*options.input : nullptr};
    const RunCounts m = measure(seed, n, values, options.insertion, progress ? &*progress : nullptr,
                                {options.lab, options.labPhase}, input);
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
    fail((e.what() + drawnFrom(options, seed)).c_str());
  } catch (const sortbench::lab::Fault& e) {
    fail((e.what() + drawnFrom(options, seed)).c_str());
  }
  common::finish(kProgram);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace counts

int main(int argc, char** argv) { return counts::run(argc, argv); }
