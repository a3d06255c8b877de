#include "compteurs.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace comptage {

Compteurs compteurs;

void remettreAZero() noexcept { compteurs = Compteurs{}; }

void partitionFaite(std::size_t first, std::size_t size, std::size_t middle) noexcept {
  assert(first <= middle && middle < size);
  CompteRapide& r = compteurs.rapide;
  // Every element but the pivot met it once; each one not greater than it was exchanged, and
  // the pivot itself once at the end.
  r.comparisons += size - first - 1;
  r.exchanges += middle - first + 1;
  r.partitions += 1;
  r.partitionDepth = std::max(r.partitionDepth, ++compteurs.profondeur);
}

void tamponsAlloues() noexcept { compteurs.fusion.allocations += 2; }

void fusionFaite(std::size_t comparaisons, std::size_t n1, std::size_t n2) noexcept {
  CompteFusion& f = compteurs.fusion;
  f.comparisons += comparaisons;
  f.copies += n1 + n2;
  f.merges += 1;
}

void tirages(std::size_t longeur) noexcept { compteurs.tires += longeur; }

// Each pass of sousTriRapide's loop partitions a child of the range it partitioned before, and
// each call a child of its caller's last partition: restoring the depth on exit gives every
// partition its depth in the plain recursion.
Cadre::Cadre() noexcept : profondeur_(compteurs.profondeur) {
  compteurs.rapide.stackDepth = std::max(compteurs.rapide.stackDepth, ++compteurs.cadres);
}

Cadre::~Cadre() {
  assert(compteurs.cadres > 0);
  compteurs.profondeur = profondeur_;
  --compteurs.cadres;
}

}  // namespace comptage
