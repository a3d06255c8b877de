#include "phases.hpp"

#include <algorithm>

#include "common/draws.hpp"
#include "heap_array.hpp"
#include "tris.hpp"

namespace {

using common::Sort;
using sortbench::HeapArray;

// Returns [0, n) of T in ascending order, by a sort that counts nothing.
HeapArray trier(const long* T, std::size_t n) {
  HeapArray copie = sortbench::allocateArray(n);
  std::copy(T, T + n, copie.get());
  std::sort(copie.get(), copie.get() + n);
  return copie;
}

// Sorts a phase's array T of n elements with sort from fresh counts and checks the result.
// Returns the draws in ascending order.
HeapArray compterTri(const char* phase, void (*sort)(long*, std::size_t), long* T, std::size_t n) {
  HeapArray trie = trier(T, n);
  instrumented::reset();
  sort(T, n);
  common::checkSorted(phase, T, trie.get(), n);
  return trie;
}

}  // namespace

Mesure mesurer(unsigned seed, std::size_t size, long values, bool insertion,
               Avancement* avancement) {
  using instrumented::counters;
  Mesure m;
  m.seed = seed;
  m.size = size;
  m.values = values;
  m.insertion = insertion;
  const model::Distribution dist(static_cast<std::uint64_t>(values));
  // The first fill's draws are counted from zero.
  instrumented::reset();
  common::drawPhases(seed, size, values, [&](Sort tri, const HeapArray& T) {
    if (avancement != nullptr && (tri != Sort::insertion || insertion)) {
      avancement->debut(tri);
    }
    switch (tri) {
      case Sort::insertion:
        m.drawn = counters.drawn;
        // The phase itself sorts nothing; the sort comes after its fill, and draws nothing.
        if (insertion) {
          compterTri("insertion sort", sortbench::triInsertion, T.get(), size);
          m.compteInsertion = counters.insertion;
          m.modeleInsertion = model::insertion(size, dist);
        }
        break;
      case Sort::quicksort: {
        const HeapArray trie = compterTri("quicksort", sortbench::triRapide, T.get(), size);
        m.quicksort = counters.quicksort;
        m.modeleRapide = model::quicksort(trie.get(), size);
        break;
      }
      case Sort::merge:
        compterTri("merge sort", sortbench::triFusion, T.get(), size);
        m.merge = counters.merge;
        m.modeleFusion = model::merge(size, dist);
        break;
    }
  });
  return m;
}
