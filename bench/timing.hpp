// Times a sort over fresh copies of its inputs, taking the inputs in turn, and checks every
// result after its timed stretch. Copies and checks happen outside the timed stretch, with
// manual timing rather than PauseTiming, whose cost would swamp small sizes.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/stretch.hpp"

namespace bench {

// Every entry runs this many repetitions unless --benchmark_repetitions asks for others, for a
// spread beside its median: the report holds their aggregates (median, mean, standard
// deviation, coefficient of variation, fastest and slowest), the console their median alone.
inline constexpr int kDefaultRepetitions = 3;
// What each repetition of a sort over every shape adds up to at least, in seconds: the suite's
// time is about what one run of 0.1 s gave, past the entries whose one sort takes longer.
inline constexpr double kRepetitionTime = 0.03;

inline double fastest(const std::vector<double>& v) {
  return *std::min_element(v.begin(), v.end());
}
inline double slowest(const std::vector<double>& v) {
  return *std::max_element(v.begin(), v.end());
}

// Gives entry the suite's repetitions, and its aggregates alone in the report; returns entry.
inline benchmark::internal::Benchmark* withSpread(benchmark::internal::Benchmark* entry,
                                                  int repetitions) {
  return entry->Repetitions(repetitions)
      ->ReportAggregatesOnly(true)
      ->ComputeStatistics("min", fastest)
      ->ComputeStatistics("max", slowest);
}

// What every timed result is checked for: ascending order, or also the input's own values.
enum class Check { Sorted, SameValues };

// Returns each input sorted by std::sort, for Check::SameValues; none for Check::Sorted.
inline std::vector<std::vector<long>> expectedResults(const std::vector<std::vector<long>>& inputs,
                                                      Check check) {
  std::vector<std::vector<long>> sorted;
  if (check == Check::SameValues) {
    sorted = inputs;
    for (std::vector<long>& v : sorted) {
      std::sort(v.begin(), v.end());
    }
  }
  return sorted;
}

// Returns what is wrong with the n elements at result, sorted from input k, or nullptr when
// nothing is.
inline const char* resultFault(const long* result, std::size_t n,
                               const std::vector<std::vector<long>>& expected, std::size_t k) {
  if (!std::is_sorted(result, result + n)) {
    return "the sort's result is not ascending";
  }
  if (!expected.empty() && !std::equal(result, result + n, expected[k].begin())) {
    return "the sort's result does not hold the input's values";
  }
  return nullptr;
}

// Times sort over the inputs, all of one size; a wrong result ends the entry with an error. The
// time reported for an iteration is that of one sort: its stretch's time over the sorts in it.
template <class Sort>
void timeSort(benchmark::State& state, const std::vector<std::vector<long>>& inputs, Sort sort,
              Check check = Check::Sorted) {
  const std::size_t n = inputs.front().size();
  const std::size_t perStretch = common::inputsPerStretch(n, inputs.size());
  const std::vector<std::vector<long>> expected = expectedResults(inputs, check);
  std::vector<long> work(perStretch * n);
  std::size_t next = 0;
  for (auto _ : state) {
    const std::size_t firstInput = next;
    for (std::size_t b = 0; b < perStretch; ++b) {
      std::copy(inputs[next].begin(), inputs[next].end(), work.data() + b * n);
      next = next + 1 == inputs.size() ? 0 : next + 1;
    }
    benchmark::ClobberMemory();
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t b = 0; b < perStretch; ++b) {
      sort(work.data() + b * n, n);
    }
    benchmark::ClobberMemory();
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count() /
                           static_cast<double>(perStretch));

    const char* fault = nullptr;
    for (std::size_t b = 0; b < perStretch && fault == nullptr; ++b) {
      fault = resultFault(work.data() + b * n, n, expected, (firstInput + b) % inputs.size());
    }
    if (fault != nullptr) {
      state.SkipWithError(fault);
      break;
    }
  }
  benchmark::DoNotOptimize(work.data());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
  if (perStretch > 1) {
    state.counters["sorts_per_iteration"] = static_cast<double>(perStretch);
  }
}

}  // namespace bench
