#include "phases.hpp"

#include <algorithm>

#include "tas.hpp"
#include "tirages.hpp"
#include "tris.hpp"

namespace {

using sortbench::Tableau;
using tirages::Tri;

// Returns [0, n) of T in ascending order, by a sort that counts nothing.
Tableau trier(const long* T, std::size_t n) {
  Tableau copie = sortbench::allouer(n);
  std::copy(T, T + n, copie.get());
  std::sort(copie.get(), copie.get() + n);
  return copie;
}

// Sorts a phase's array T of n elements with sort from fresh counts and checks the result.
// Returns the draws in ascending order.
Tableau compterTri(const char* phase, void (*sort)(long*, std::size_t), long* T, std::size_t n) {
  Tableau trie = trier(T, n);
  sortbench::comptage::remettreAZero();
  sort(T, n);
  verifier(phase, T, trie.get(), n);
  return trie;
}

}  // namespace

Mesure mesurer(unsigned seed, std::size_t size, long values, bool insertion,
               Avancement* avancement) {
  using sortbench::comptage::compteurs;
  Mesure m;
  m.seed = seed;
  m.size = size;
  m.values = values;
  m.insertion = insertion;
  const modele::Loi loi(static_cast<std::uint64_t>(values));
  // The first fill's draws are counted from zero.
  sortbench::comptage::remettreAZero();
  tirages::tirer(seed, size, values, [&](Tri tri, const Tableau& T) {
    if (avancement != nullptr && (tri != Tri::insertion || insertion)) {
      avancement->debut(tri);
    }
    switch (tri) {
      case Tri::insertion:
        m.tires = compteurs.tires;
        // The phase itself sorts nothing; the sort comes after its fill, and draws nothing.
        if (insertion) {
          compterTri("insertion sort", sortbench::triInsertion, T.get(), size);
          m.compteInsertion = compteurs.insertion;
          m.modeleInsertion = modele::insertion(size, loi);
        }
        break;
      case Tri::rapide: {
        const Tableau trie = compterTri("quicksort", sortbench::triRapide, T.get(), size);
        m.rapide = compteurs.rapide;
        m.modeleRapide = modele::rapide(trie.get(), size);
        break;
      }
      case Tri::fusion:
        compterTri("merge sort", sortbench::triFusion, T.get(), size);
        m.fusion = compteurs.fusion;
        m.modeleFusion = modele::fusion(size, loi);
        break;
    }
  });
  return m;
}
