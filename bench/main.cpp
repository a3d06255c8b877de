// The suite's entry point: Google Benchmark's own, except that the exit status says whether the
// suite did its work, so that a script stops before it reads results that are not there, and
// that the report it writes appears whole or not at all.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "lab_bench.hpp"

namespace {

// The report's file while it is written, for the handlers to remove; empty once it has taken
// its name. Set before any handler is.
char partialPath[4096];

extern "C" void removePartial() { unlink(partialPath); }

// Removes the unfinished report, then lets the signal end the suite as it would have.
extern "C" void abandon(int sig) {
  removePartial();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// The report that --benchmark_out=PATH asks for is written to a file of its own beside PATH,
// and renamed to PATH only when the suite has done its work: an interrupted or failed run
// leaves no report, never a part of one. Only SIGKILL leaves the file PATH.part-XXXXXX.
class Report {
 public:
  // Points every --benchmark_out=PATH of argv at the file written meanwhile.
  Report(int argc, char** argv) {
    constexpr std::string_view option = "--benchmark_out=";
    std::vector<int> places;
    for (int k = 1; k < argc; ++k) {
      if (std::string_view(argv[k]).starts_with(option)) {
        final_ = argv[k] + option.size();
        places.push_back(k);
      }
    }
    if (final_.empty()) {
      return;
    }
    std::string name = final_ + ".part-XXXXXX";
    const int fd = name.size() < sizeof partialPath ? mkstemp(name.data()) : -1;
    if (fd < 0) {
      std::fprintf(stderr, "sortbench_bench: cannot write a report beside %s: %s\n", final_.c_str(),
                   std::strerror(name.size() < sizeof partialPath ? errno : ENAMETOOLONG));
      std::exit(1);
    }
    // mkstemp makes the file for its owner alone; the report gets the mode a new file would.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    close(fd);
    std::strcpy(partialPath, name.c_str());
    std::atexit(removePartial);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
      std::signal(sig, abandon);
    }
    option_ = std::string(option) + name;
    for (const int k : places) {
      argv[k] = option_.data();
    }
  }

  // The run did its work: the report takes its name. Returns false, having said why, when it
  // cannot.
  bool publish() {
    if (final_.empty()) {
      return true;
    }
    if (std::rename(partialPath, final_.c_str()) != 0) {
      std::fprintf(stderr, "sortbench_bench: cannot write %s: %s\n", final_.c_str(),
                   std::strerror(errno));
      return false;
    }
    partialPath[0] = '\0';
    return true;
  }

 private:
  std::string final_;
  std::string option_;  // what argv points at
};

// Passes every report on to the display that the flags ask for, counting the entries that
// ended with an error.
class ErrorCounter : public benchmark::BenchmarkReporter {
 public:
  explicit ErrorCounter(benchmark::BenchmarkReporter* display) : display_(display) {}

  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

  void ReportRuns(const std::vector<Run>& runs) override {
    errors_ += static_cast<int>(
        std::count_if(runs.begin(), runs.end(), [](const Run& run) { return run.error_occurred; }));
    display_->ReportRuns(runs);
  }

  void Finalize() override { display_->Finalize(); }

  int errors() const { return errors_; }

 private:
  benchmark::BenchmarkReporter* display_;
  int errors_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Report report(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
  bench::addLabEntries();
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
