// Times a sort over a fresh copy of its input on every iteration. The copy happens outside the
// timed stretch, with manual timing rather than PauseTiming, whose cost would swamp small sizes.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

template <class Sort>
void timeSort(benchmark::State& state, const std::vector<long>& input, Sort sort) {
  std::vector<long> work(input.size());
  for (auto _ : state) {
    std::copy(input.begin(), input.end(), work.begin());
    benchmark::ClobberMemory();
    const auto start = std::chrono::steady_clock::now();
    sort(work.data(), work.size());
    benchmark::ClobberMemory();
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  benchmark::DoNotOptimize(work.data());
  const auto n = static_cast<std::int64_t>(input.size());
  state.SetItemsProcessed(state.iterations() * n);
  state.SetComplexityN(n);
}

}  // namespace bench
