// The suite's entry point: Google Benchmark's own, except that the exit status says whether the
// suite did its work, so that a script stops before it reads results that are not there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <vector>

namespace {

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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 2;
  }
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
  return 0;
}
