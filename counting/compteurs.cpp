/*
 * Adds up what the sorts report and passes some of the events on to an optional observer and an
 * optional suivi callback. The totals, the current depth and the number of live Frames share one
 * global, updated without locking, so one sort is counted at a time. Partitions deepen the depth,
 * and each Frame puts back on exit the depth it found on entry.
 */
#include "compteurs.hpp"

#include <algorithm>
#include <cassert>
#include <cstddef>

namespace sortbench::hooks {

Compteurs compteurs;
Observer* observer = nullptr;
void (*suivi)() noexcept = nullptr;

// Empty bodies let an observer override only the events it needs.
void Observer::call(const long*, std::size_t, std::size_t) {}
void Observer::callReturn(const long*, std::size_t, std::size_t) {}
void Observer::partitionStart(const long*, std::size_t, std::size_t, std::uint64_t) {}
void Observer::pivotComparison(const long*, std::size_t, std::size_t, bool) {}
void Observer::exchange(const long*, std::size_t, std::size_t) {}
void Observer::partition(const long*, std::size_t, std::size_t, std::size_t, std::uint64_t) {}
void Observer::mergeStart(const long*, std::size_t, std::size_t, std::size_t) {}
void Observer::take(bool) {}
void Observer::mergeEnd(const long*, std::size_t, std::size_t, std::size_t) {}
void Observer::keyStart(const long*, std::size_t) {}
void Observer::keyComparison(const long*, std::size_t, bool) {}
void Observer::shift(const long*, std::size_t) {}
void Observer::insertion(const long*, std::size_t, std::size_t) {}

// Clears the depth and the live Frame count too, so no Frame may be alive: its destructor asserts
// that cadres is above 0. The observer and suivi stay attached.
void remettreAZero() noexcept { compteurs = Compteurs{}; }

void partitionStarted(const long* A, std::size_t first, std::size_t size) noexcept {
  // The depth partitionDone will give it.
  if (observer != nullptr) {
    observer->partitionStart(A, first, size, compteurs.depth + 1);
  }
}

void partitionDone(const long* A, std::size_t first, std::size_t size, std::size_t middle,
                   std::uint64_t comparaisons, std::uint64_t echanges) noexcept {
  assert(first <= middle && middle < size);
  CompteRapide& r = compteurs.rapide;
  r.comparisons += comparaisons;
  r.exchanges += echanges;
  r.partitions += 1;
  // The depth stays raised after the partition. From 0, a first partition gets 1; a Frame opened
  // next saves 1, its own partition gets 2, and its exit restores 1 for the caller's next pass.
  r.partitionDepth = std::max(r.partitionDepth, ++compteurs.depth);
  if (observer != nullptr) {
    observer->partition(A, first, size, middle, compteurs.depth);
  }
  // Called after the totals are updated, so suivi reads counts that include this partition. The
  // function is noexcept: an exception from the observer would end the program.
  if (suivi != nullptr) {
    suivi();
  }
}

void mergeDone(const long* A, std::size_t first, std::size_t middle, std::size_t size,
               std::uint64_t comparaisons) noexcept {
  CompteFusion& f = compteurs.fusion;
  f.comparisons += comparaisons;
  f.merges += 1;
  if (observer != nullptr) {
    observer->mergeEnd(A, first, middle, size);
  }
  if (suivi != nullptr) {
    suivi();
  }
}

// One call stands for two allocations, so it is not to be made once per buffer.
void buffersAllocated() noexcept { compteurs.fusion.allocations += 2; }

void copies(std::size_t n) noexcept { compteurs.fusion.copies += n; }

void insertionDone(std::uint64_t comparaisons, std::uint64_t decalages) noexcept {
  compteurs.insertion.comparisons += comparaisons;
  compteurs.insertion.shifts += decalages;
}

void tirages(std::size_t longeur) noexcept { compteurs.tires += longeur; }

// Each pass of sousTriRapide's loop partitions a child of the range it partitioned before, and
// each call a child of its caller's last partition: restoring the depth on exit gives every
// partition its depth in the plain recursion.
Frame::Frame(const long* A, std::size_t first, std::size_t size) noexcept
    : A_(A), first_(first), size_(size), depth_(compteurs.depth) {
  compteurs.rapide.stackDepth = std::max(compteurs.rapide.stackDepth, ++compteurs.cadres);
  if (observer != nullptr) {
    observer->call(A, first, size);
  }
}

Frame::~Frame() {
  assert(compteurs.cadres > 0);
  // Restored before callReturn, so the observer already sees the caller's depth.
  compteurs.depth = depth_;
  --compteurs.cadres;
  if (observer != nullptr) {
    observer->callReturn(A_, first_, size_);
  }
}

}  // namespace sortbench::hooks
