#include "phases.hpp"

#include <algorithm>

#include <vector>

#include <sortbench/tris.hpp>

#include "common/draws.hpp"
#include "heap_array.hpp"
#include "run.hpp"

namespace counts {

namespace {

using common::Sort;
using sortbench::HeapArray;

// Returns [0, n) of T in ascending order, by a sort that counts nothing.
HeapArray sortedCopy(const long* T, std::size_t n) {
  HeapArray sorted = sortbench::allocateArray(n);
  std::copy(T, T + n, sorted.get());
  std::sort(sorted.get(), sorted.get() + n);
  return sorted;
}

// Sorts a phase's array T of n elements with sort from fresh counts and checks the result.
// Returns the draws in ascending order.
HeapArray countSort(const char* phase, void (*sort)(long*, std::size_t), long* T, std::size_t n) {
  HeapArray sorted = sortedCopy(T, n);
  instrumented::reset();
  sort(T, n);
  common::checkSorted(phase, T, sorted.get(), n);
  return sorted;
}

}  // namespace

RunCounts measure(unsigned seed, std::size_t n, long values, bool insertion, Progress* progress,
                  const LabRun& lab) {
  using instrumented::counters;
  RunCounts m;
  m.seed = seed;
  m.n = n;
  m.values = values;
  m.insertion = insertion;
  m.labPhase = lab.phase;
  std::vector<long> labInput;
  const model::Distribution dist(static_cast<std::uint64_t>(values));
  // The first fill's draws are counted from zero.
  instrumented::reset();
  common::drawPhases(seed, n, values, [&](Sort sort, const HeapArray& T) {
    if (sort == lab.phase && !lab.sorts.empty()) {
      labInput.assign(T.get(), T.get() + n);
    }
    if (progress != nullptr && (sort != Sort::insertion || insertion)) {
      progress->start(sort);
    }
    switch (sort) {
      case Sort::insertion:
        m.drawn = counters.drawn;
        // The phase itself sorts nothing; the sort comes after its fill, and draws nothing.
        if (insertion) {
          countSort("insertion sort", sortbench::triInsertion, T.get(), n);
          m.insertionCounts = counters.insertion;
          m.insertionModel = model::insertion(n, dist);
        }
        break;
      case Sort::quicksort: {
        const HeapArray sorted = countSort("quicksort", sortbench::triRapide, T.get(), n);
        m.quicksort = counters.quicksort;
        m.quicksortModel = model::quicksort(sorted.get(), n);
        break;
      }
      case Sort::merge:
        countSort("merge sort", sortbench::triFusion, T.get(), n);
        m.merge = counters.merge;
        m.mergeModel = model::merge(n, dist);
        break;
    }
  });
  for (std::size_t k = 0; k < lab.sorts.size(); ++k) {
    if (progress != nullptr) {
      progress->startLab(k);
    }
    const sortbench::lab::Entry& sort = *lab.sorts[k];
    m.lab.push_back({sort.name, sortbench::lab::count(sort, labInput.data(), n)});
  }
  return m;
}

}  // namespace counts
