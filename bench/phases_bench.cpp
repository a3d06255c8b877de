// The headline entries: the program's own quicksort and merge phases, and the partition of one
// all-equal range that dominates the quicksort phase, each beside the plain baseline, and the
// partition beside the least such a scan can do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sortbench/tris.hpp>
#include <sortbench/utils.hpp>

#include "baseline.hpp"
#include "common/phases.hpp"
#include "entries.hpp"
#include "inputs.hpp"
#include "timing.hpp"

namespace {

constexpr std::size_t kPhase = common::kPhaseLength;
// The phase's elements over its values: about 6,667 copies of each.
constexpr auto kValues = static_cast<std::size_t>(common::kValueBound);
constexpr std::size_t kEqualRun = (kPhase + kValues / 2) / kValues;

// A sort over the program's own data, filled as the program fills it; its result must hold
// exactly the values drawn.
void programPhase(benchmark::State& state, void (*sort)(long*, std::size_t)) {
  bench::timeSort(state, {bench::programData(kPhase)}, sort, bench::Check::SameValues);
}

// Partitioning all-equal data leaves it unchanged, so one array serves every iteration.
void equalPartition(benchmark::State& state, std::size_t (*part)(long*, std::size_t, std::size_t)) {
  std::vector<long> A(kEqualRun, -150);
  for (auto _ : state) {
    benchmark::DoNotOptimize(part(A.data(), 0, A.size()));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(A.size()));
}

// The least a scan of an all-equal range can do: each step's two loads and two stores, with no
// comparison and no branch, unrolled as partition is. partition against it shows what is left.
std::size_t floorScan(long* A, std::size_t first, std::size_t size) {
  long* i = A + first;
  // Hidden, so that the compiler cannot see i == j and drop the stores.
  benchmark::DoNotOptimize(i);
  long* const last = A + size - 1;
#pragma GCC unroll 8
  for (long* j = A + first; j != last; ++j) {
    const long x = *j;
    *j = *i;
    *i = x;
    ++i;
  }
  return static_cast<std::size_t>(i - A);
}

// Registers a phase entry: its sort over the program's own data, in milliseconds.
benchmark::internal::Benchmark* addPhase(const char* name, void (*sort)(long*, std::size_t),
                                         int repetitions) {
  return bench::withSpread(benchmark::RegisterBenchmark(name, programPhase, sort), repetitions)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void addPartition(const char* name, std::size_t (*part)(long*, std::size_t, std::size_t),
                  int repetitions) {
  bench::withSpread(benchmark::RegisterBenchmark(name, equalPartition, part), repetitions)
      ->MinTime(0.5 / repetitions);
}

}  // namespace

namespace bench {

// One quicksort phase takes seconds: each repetition is one cold run. Each repetition of the
// others takes its share of what one run of them did.
void addPhaseEntries(int repetitions) {
  addPhase("phase/quicksort/triRapide", sortbench::triRapide, repetitions)->Iterations(1);
  addPhase("phase/quicksort/baseline", baseline::triRapide, repetitions)->Iterations(1);
  addPhase("phase/merge/triFusion", sortbench::triFusion, repetitions)->MinTime(1.0 / repetitions);
  addPhase("phase/merge/baseline", baseline::triFusion, repetitions)->MinTime(1.0 / repetitions);
  addPartition("partition/equal6667/partition", sortbench::partition, repetitions);
  addPartition("partition/equal6667/baseline", baseline::partition, repetitions);
  addPartition("partition/equal6667/floor", floorScan, repetitions);
}

}  // namespace bench
