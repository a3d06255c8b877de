// The suite's entry point: Google Benchmark's own, except that the exit status says whether the
// suite did its work, so that a script stops before it reads results that are not there, that
// the report it writes appears whole or not at all, and that the entries are registered once
// --benchmark_repetitions has said how many repetitions each runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_out.hpp"
#include "context.hpp"
#include "entries.hpp"
#include "lab_bench.hpp"
#include "timing.hpp"

namespace {

// The report that --benchmark_out=PATH asks for is written to a new file beside PATH, which
// takes the name PATH only when the suite has done its work: an interrupted or failed run
// leaves no report, never a part of one.
class Report {
 public:
  // Points every --benchmark_out=PATH of argv at the file written meanwhile; ends the suite with
  // status 1 when that file cannot be made.
  Report(int argc, char** argv) {
    constexpr std::string_view option = "--benchmark_out=";
    std::vector<int> places;
    std::string path;
    for (int k = 1; k < argc; ++k) {
      if (std::string_view(argv[k]).starts_with(option)) {
        path = argv[k] + option.size();
        places.push_back(k);
      }
    }
    // A device or a pipe is written as it stands: there is no report to replace.
    if (path.empty() || common::writtenInPlace(path)) {
      return;
    }
    try {
      file_.emplace(path);
    } catch (const common::FileError& e) {
      std::fprintf(stderr, "sortbench_bench: %s\n", e.what());
      std::exit(1);
    }
    option_ = std::string(option) + file_->scratch();
    for (const int k : places) {
      argv[k] = option_.data();
    }
  }

  // The run did its work: the report takes its name. Returns false, having said why, when it
  // cannot.
  bool publish() {
    if (!file_) {
      return true;
    }
    try {
      file_->commit();
    } catch (const common::FileError& e) {
      std::fprintf(stderr, "sortbench_bench: %s\n", e.what());
      return false;
    }
    return true;
  }

 private:
  std::optional<common::PendingFile> file_;
  std::string option_;  // what argv points at
};

// Passes every report on to the display that the flags ask for, counting the entries that
// ended with an error.
class ErrorCounter : public benchmark::BenchmarkReporter {
 public:
  explicit ErrorCounter(benchmark::BenchmarkReporter* display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

  // The console shows each entry's median alone; the report keeps every aggregate.
  void ReportRuns(const std::vector<Run>& runs) override {
    errors_ += static_cast<int>(
        std::count_if(runs.begin(), runs.end(), [](const Run& run) { return run.error_occurred; }));
    std::vector<Run> shown;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(shown), [](const Run& run) {
      return run.run_type != Run::RT_Aggregate || run.aggregate_name == "median";
    });
    if (!shown.empty()) {
      display_->ReportRuns(shown);
    }
  }

  void Finalize() override { display_->Finalize(); }

  int errors() const { return errors_; }

 private:
  benchmark::BenchmarkReporter* display_;
  int errors_ = 0;
};

// Returns the repetitions that the last --benchmark_repetitions=N of argv asks for, or the
// suite's own count; ends the suite with status 2 when N is no whole number from 1, which the
// library would either refuse later or abort on.
int repetitionsAsked(int argc, char** argv) {
  constexpr std::string_view option = "--benchmark_repetitions=";
  int repetitions = bench::kDefaultRepetitions;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg(argv[k]);
    if (!arg.starts_with(option)) {
      continue;
    }
    const std::string_view value = arg.substr(option.size());
    const char* const last = value.data() + value.size();
    const auto [end, error] = std::from_chars(value.data(), last, repetitions);
    if (error != std::errc() || end != last || repetitions < 1) {
      std::fprintf(stderr,
                   "sortbench_bench: --benchmark_repetitions takes a whole number from 1, not "
                   "'%.*s'\n",
                   static_cast<int>(value.size()), value.data());
      std::exit(2);
    }
  }
  return repetitions;
}

}  // namespace

int main(int argc, char** argv) {
  Report report(argc, argv);
  const int repetitions = repetitionsAsked(argc, argv);
  // The library names the suite by argv[0] in its messages, a path as it was typed; every
  // message of the suite starts with its name.
  argv[0] = program_invocation_short_name;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  bench::addRunContext();
  bench::addSortEntries(repetitions);
  bench::addPhaseEntries(repetitions);
  bench::addClockEntries(repetitions);
  bench::addLabEntries(repetitions);
  // The library keeps the display it makes for the whole run.
  ErrorCounter reporter(benchmark::CreateDefaultDisplayReporter());
  // With no entry matched the library has said so itself.
  const std::size_t matched = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (matched == 0) {
    return 1;
  }
  if (reporter.errors() > 0) {
    std::fprintf(stderr, "sortbench_bench: %d entries ended with an error\n", reporter.errors());
    return 1;
  }
  return report.publish() ? 0 : 1;
}
