#include "compteurs.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace sortbench::comptage {

Compteurs compteurs;
Observateur* observateur = nullptr;
void (*suivi)() noexcept = nullptr;

void Observateur::appel(const long*, std::size_t, std::size_t) {}
void Observateur::retour(const long*, std::size_t, std::size_t) {}
void Observateur::debutPartition(const long*, std::size_t, std::size_t, std::uint64_t) {}
void Observateur::comparaisonPivot(const long*, std::size_t, std::size_t, bool) {}
void Observateur::echange(const long*, std::size_t, std::size_t) {}
void Observateur::partition(const long*, std::size_t, std::size_t, std::size_t, std::uint64_t) {}
void Observateur::debutFusion(const long*, std::size_t, std::size_t, std::size_t) {}
void Observateur::prise(bool) {}
void Observateur::finFusion(const long*, std::size_t, std::size_t, std::size_t) {}
void Observateur::debutCle(const long*, std::size_t) {}
void Observateur::comparaisonCle(const long*, std::size_t, bool) {}
void Observateur::decalage(const long*, std::size_t) {}
void Observateur::insertion(const long*, std::size_t, std::size_t) {}

void remettreAZero() noexcept { compteurs = Compteurs{}; }

void partitionCommencee(const long* A, std::size_t first, std::size_t size) noexcept {
  // The depth partitionFaite will give it.
  if (observateur != nullptr) {
    observateur->debutPartition(A, first, size, compteurs.profondeur + 1);
  }
}

void partitionFaite(const long* A, std::size_t first, std::size_t size, std::size_t middle,
                    std::uint64_t comparaisons, std::uint64_t echanges) noexcept {
  assert(first <= middle && middle < size);
  CompteRapide& r = compteurs.rapide;
  r.comparisons += comparaisons;
  r.exchanges += echanges;
  r.partitions += 1;
  r.partitionDepth = std::max(r.partitionDepth, ++compteurs.profondeur);
  if (observateur != nullptr) {
    observateur->partition(A, first, size, middle, compteurs.profondeur);
  }
  if (suivi != nullptr) {
    suivi();
  }
}

void fusionFaite(const long* A, std::size_t first, std::size_t middle, std::size_t size,
                 std::uint64_t comparaisons) noexcept {
  CompteFusion& f = compteurs.fusion;
  f.comparisons += comparaisons;
  f.merges += 1;
  if (observateur != nullptr) {
    observateur->finFusion(A, first, middle, size);
  }
  if (suivi != nullptr) {
    suivi();
  }
}

void tamponsAlloues() noexcept { compteurs.fusion.allocations += 2; }

void copies(std::size_t n) noexcept { compteurs.fusion.copies += n; }

void insertionFaite(std::uint64_t comparaisons, std::uint64_t decalages) noexcept {
  compteurs.insertion.comparisons += comparaisons;
  compteurs.insertion.shifts += decalages;
}

void tirages(std::size_t longeur) noexcept { compteurs.tires += longeur; }

// Each pass of sousTriRapide's loop partitions a child of the range it partitioned before, and
// each call a child of its caller's last partition: restoring the depth on exit gives every
// partition its depth in the plain recursion.
Cadre::Cadre(const long* A, std::size_t first, std::size_t size) noexcept
    : A_(A), first_(first), size_(size), profondeur_(compteurs.profondeur) {
  compteurs.rapide.stackDepth = std::max(compteurs.rapide.stackDepth, ++compteurs.cadres);
  if (observateur != nullptr) {
    observateur->appel(A, first, size);
  }
}

Cadre::~Cadre() {
  assert(compteurs.cadres > 0);
  compteurs.profondeur = profondeur_;
  --compteurs.cadres;
  if (observateur != nullptr) {
    observateur->retour(A_, first_, size_);
  }
}

}  // namespace sortbench::comptage
