// Every sort over every input shape of the suite, sizes 2^10 .. 2^21, reported per element.
// Quadratic cases stop near the size where one run takes about a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include <sortbench/tris.hpp>

#include "entries.hpp"
#include "inputs.hpp"
#include "timing.hpp"

namespace {

using bench::SuiteShape;

// cppcheck does not follow members read inside the registering lambda.
struct Sort {
  // cppcheck-suppress unusedStructMember
  const char* name;
  // cppcheck-suppress unusedStructMember
  void (*run)(long* A, std::size_t n);
  // log2 of the largest size timed for a shape.
  // cppcheck-suppress unusedStructMember
  int (*largest)(const SuiteShape& shape);
};

int nLogN(const SuiteShape&) { return bench::kLargest; }
int quicksortLargest(const SuiteShape& shape) { return shape.quicksortLargest; }
int insertionLargest(const SuiteShape& shape) { return shape.insertionLargest; }

const Sort kSorts[] = {
    {"triRapide", sortbench::triRapide, quicksortLargest},
    {"triFusion", sortbench::triFusion, nLogN},
    {"triInsertion", sortbench::triInsertion, insertionLargest},
    {"std::sort", [](long* A, std::size_t n) { std::sort(A, A + n); }, nLogN},
    {"std::stable_sort", [](long* A, std::size_t n) { std::stable_sort(A, A + n); }, nLogN},
};

}  // namespace

namespace bench {

void addSortEntries(int repetitions) {
  for (const Sort& sort : kSorts) {
    for (const SuiteShape& shape : kShapes) {
      const std::string name = std::string(sort.name) + "/" + shape.name;
      const auto run = [sort, &shape](benchmark::State& state) {
        const auto n = static_cast<std::size_t>(state.range(0));
        timeSort(state, makeInputs(shape, n), sort.run);
      };
      withSpread(benchmark::RegisterBenchmark(name.c_str(), run), repetitions)
          ->RangeMultiplier(2)
          ->Range(std::int64_t{1} << kSmallest, std::int64_t{1} << sort.largest(shape))
          ->UseManualTime()
          ->MinTime(kRepetitionTime);
    }
  }
}

}  // namespace bench
