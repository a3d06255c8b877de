// Times a sort over a fresh copy of one of its inputs on every iteration, taking the inputs in
// turn. The copy happens outside the timed stretch, with manual timing rather than
// PauseTiming, whose cost would swamp small sizes.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

template <class Sort>
void timeSort(benchmark::State& state, const std::vector<std::vector<long>>& inputs, Sort sort) {
  const std::size_t n = inputs.front().size();
  std::vector<long> work(n);
  std::size_t next = 0;
  for (auto _ : state) {
    const std::vector<long>& input = inputs[next];
    next = next + 1 == inputs.size() ? 0 : next + 1;
    std::copy(input.begin(), input.end(), work.begin());
    benchmark::ClobberMemory();
    const auto start = std::chrono::steady_clock::now();
    sort(work.data(), work.size());
    benchmark::ClobberMemory();
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
  }
  benchmark::DoNotOptimize(work.data());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
  state.SetComplexityN(static_cast<std::int64_t>(n));
}

}  // namespace bench
