// The lab sorts built into the suite, each by its name on the program's array (2,000,000 values
// from 300), and two of them beside the same code written on long*: the pairs that show what
// the lab's long instantiation costs.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/phases.hpp"
#include "inputs.hpp"
#include "lab_bench.hpp"
#include "lab_plain.hpp"
#include "run.hpp"
#include "timing.hpp"

namespace {

constexpr std::size_t kPhase = common::kPhaseLength;

void programArray(benchmark::State& state, void (*sort)(long*, std::size_t)) {
  bench::timeSort(state, {bench::programData(kPhase)}, sort, bench::Check::SameValues);
}

// A Lomuto quicksort takes seconds on the program's array: each repetition is one cold run.
void add(const std::string& name, void (*sort)(long*, std::size_t), int repetitions) {
  bench::withSpread(benchmark::RegisterBenchmark(name.c_str(), programArray, sort), repetitions)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
}

// The pair of the lab sort called name and plain, its code on long*, when the suite holds it:
// each timed for a second, a few percent being what they are to tell apart.
void addPair(const char* name, void (*plain)(long*, std::size_t), int repetitions) {
  const sortbench::lab::Entry* entry = sortbench::lab::findSort(name);
  if (entry == nullptr) {
    return;
  }
  for (const auto& [which, sort] :
       {std::pair{"/long_pointer", plain}, {"/lab_long", entry->plain}}) {
    bench::withSpread(benchmark::RegisterBenchmark(
                          (std::string("lab/cost/") + name + which).c_str(), programArray, sort),
                      repetitions)
        ->UseManualTime()
        ->MinTime(1.0)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

namespace bench {

void addLabEntries(int repetitions) {
  for (const sortbench::lab::Entry& sort : sortbench::lab::registered()) {
    add(std::string("lab/program/") + sort.name, sort.plain, repetitions);
  }
  addPair("hoare", plain::hoare, repetitions);
  addPair("one_buffer_merge", plain::oneBufferMerge, repetitions);
}

}  // namespace bench
