#include "phases.hpp"

#include <algorithm>
#include <utility>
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

Figures figuresOf(const Input& input) {
  if (input.given != nullptr) {
    return Figures::bounds;
  }
  if (input.shape.kind == common::ShapeKind::random) {
    return Figures::law;
  }
  if (input.shape.kind == common::ShapeKind::fullRange) {
    return Figures::order;
  }
  return common::shapeInfo(input.shape.kind).ordered ? Figures::exact : Figures::bounds;
}

// Hands each phase's array, in the run's order, to take(sort, T): drawn, or a copy of the
// values given.
template <class Take>
void eachPhase(unsigned seed, std::size_t n, long values, const Input& input, Take&& take) {
  if (input.given == nullptr) {
    common::drawPhases(seed, n, values, input.shape, take);
    return;
  }
  for (const Sort sort : common::kPhaseOrder) {
    HeapArray T = sortbench::allocateArray(n);
    std::copy(input.given->values.begin(), input.given->values.end(), T.get());
    take(sort, std::move(T));
  }
}

}  // namespace

model::Order orderOf(common::ShapeKind kind) {
  switch (kind) {
    case common::ShapeKind::descending:
      return model::Order::descending;
    case common::ShapeKind::allEqual:
      return model::Order::allEqual;
    case common::ShapeKind::pipeOrgan:
      return model::Order::pipeOrgan;
    case common::ShapeKind::sawtooth:
      return model::Order::sawtooth;
    case common::ShapeKind::pushFront:
      return model::Order::pushFront;
    case common::ShapeKind::alternating:
      return model::Order::alternating;
    case common::ShapeKind::medianOf3Killer:
      return model::Order::medianOf3Killer;
    default:
      return model::Order::ascending;
  }
}

namespace {

// A run's description and the exact figures its arrays have, before anything is drawn.
RunCounts described(unsigned seed, std::size_t n, long values, bool insertion, const Input& input) {
  RunCounts m;
  m.seed = seed;
  m.n = n;
  m.values = values;
  m.insertion = insertion;
  m.shape = input.shape;
  m.input = input.given != nullptr ? input.given->path : "";
  m.figures = figuresOf(input);
  if (m.figures == Figures::exact) {
    m.exact = model::exact(orderOf(input.shape.kind), n, input.shape.param);
  } else if (m.figures == Figures::law && values == 1) {
    m.exact = model::exact(model::Order::allEqual, n);
  }
  return m;
}

}  // namespace

RunCounts measure(unsigned seed, std::size_t n, long values, bool insertion, Progress* progress,
                  const LabRun& lab, const Input& input) {
  using instrumented::counters;
  RunCounts m = described(seed, n, values, insertion, input);
  m.labPhase = lab.phase;
  std::vector<long> labInput;
  const model::Distribution dist(static_cast<std::uint64_t>(values));
  // The first fill's draws are counted from zero.
  instrumented::reset();
  eachPhase(seed, n, values, input, [&](Sort sort, const HeapArray& T) {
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
    m.lab.push_back({sort.name, sortbench::lab::count(sort, labInput.data(), n), {}});
  }
  return m;
}

RunCounts modelFigures(unsigned seed, std::size_t n, long values, bool insertion,
                       const Input& input) {
  RunCounts m = described(seed, n, values, insertion, input);
  m.modelOnly = true;
  const model::Distribution dist(static_cast<std::uint64_t>(values));
  if (insertion) {
    m.insertionModel = model::insertion(n, dist);
  }
  m.mergeModel = model::merge(n, dist);
  // The quicksort's figures rest on the values its phase's array holds, which are drawn in the
  // run's order and sorted by a sort that counts nothing.
  eachPhase(seed, n, values, input, [&](Sort sort, const HeapArray& T) {
    if (sort == Sort::quicksort) {
      m.quicksortModel = model::quicksort(sortedCopy(T.get(), n).get(), n);
    }
  });
  return m;
}

RunCounts measureAdversaries(std::size_t n,
                             const std::vector<const sortbench::lab::Entry*>& sorts) {
  RunCounts m;
  m.n = n;
  m.adversary = true;
  for (const sortbench::lab::Entry* sort : sorts) {
    sortbench::lab::Built built = sortbench::lab::adversary(*sort, n);
    m.lab.push_back({sort->name, built.counts, std::move(built.input)});
  }
  return m;
}

}  // namespace counts
