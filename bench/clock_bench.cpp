// The cost of the two clock reads that bound every timed stretch, to set beside the stretches.
#include <benchmark/benchmark.h>

#include <chrono>

#include "entries.hpp"
#include "timing.hpp"

namespace {

// The library registers and calls it through a pointer to a function of a mutable State.
// cppcheck-suppress constParameterCallback
void twoClockReads(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto stop = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(start);
    benchmark::DoNotOptimize(stop);
  }
}

}  // namespace

namespace bench {

void addClockEntries(int repetitions) {
  withSpread(benchmark::RegisterBenchmark("clock/two_reads", twoClockReads), repetitions)
      ->MinTime(0.5 / repetitions);
}

}  // namespace bench
