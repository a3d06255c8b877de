// Hooks through which the routines report each operation at the place where they make it.
//
// Each routine holds a small counter object and calls it beside every comparison, exchange and
// shift, with values it holds anyway. Only the counting build (SORTBENCH_COMPTAGE defined) gives
// the calls bodies: there they count, in locals that the compiler keeps in registers, and report
// to an observer when one is set. Everywhere else they are empty inline functions, so the
// optimized routines compile to the same machine code as without them (tools/check-hooks compares).
// A binary holds one build or the other, never both.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sortbench::comptage {

#ifdef SORTBENCH_COMPTAGE

// Sees each step of the routines as it is made; every default does nothing. Indexes are into
// the array A that the sort was handed.
class Observateur {
 public:
  Observateur() = default;
  Observateur(const Observateur&) = delete;
  Observateur& operator=(const Observateur&) = delete;
  virtual ~Observateur() = default;

  // sousTriRapide or sousTriFusion was called over [first, size) of A.
  virtual void appel(const long* A, std::size_t first, std::size_t size);
  // That call returns; [first, size) is its range as it was called.
  virtual void retour(const long* A, std::size_t first, std::size_t size);
  // partition begins on [first, size), at depth profondeur in the plain recursion.
  virtual void debutPartition(const long* A, std::size_t first, std::size_t size,
                              std::uint64_t profondeur);
  // partition compared A[j] with the pivot, A[i] being the place of the next element <= it;
  // inferieur is whether A[j] <= pivot.
  virtual void comparaisonPivot(const long* A, std::size_t i, std::size_t j, bool inferieur);
  // partition exchanged A[i] and A[j], with i == j as often as not.
  virtual void echange(const long* A, std::size_t i, std::size_t j);
  // partition left [first, size) partitioned around A[middle]; profondeur is its depth in the
  // plain recursion, 1 for the whole array.
  virtual void partition(const long* A, std::size_t first, std::size_t size, std::size_t middle,
                         std::uint64_t profondeur);
  // fusion is about to merge the runs [first, middle) and [middle, size) of A.
  virtual void debutFusion(const long* A, std::size_t first, std::size_t middle, std::size_t size);
  // fusion compared its run heads and took the left one (gauche) or the right one.
  virtual void prise(bool gauche);
  // fusion left [first, size) merged.
  virtual void finFusion(const long* A, std::size_t first, std::size_t middle, std::size_t size);
  // triInsertion took the key A[i] out of the array.
  virtual void debutCle(const long* A, std::size_t i);
  // triInsertion compared its key with A[j]; plusPetite is whether the key < A[j].
  virtual void comparaisonCle(const long* A, std::size_t j, bool plusPetite);
  // triInsertion moved A[j] to j + 1.
  virtual void decalage(const long* A, std::size_t j);
  // triInsertion put the key it took from index i at index j, after shifting [j, i) one place
  // to the right.
  virtual void insertion(const long* A, std::size_t i, std::size_t j);
};

// The observer the hooks report to, or none (null, the default).
extern Observateur* observateur;

// Reports the start of a partition of [first, size).
void partitionCommencee(const long* A, std::size_t first, std::size_t size) noexcept;
// Adds one partition's counts to the totals, and reports it.
void partitionFaite(const long* A, std::size_t first, std::size_t size, std::size_t middle,
                    std::uint64_t comparaisons, std::uint64_t echanges) noexcept;
// Adds one merge's counts to the totals, and reports it.
void fusionFaite(const long* A, std::size_t first, std::size_t middle, std::size_t size,
                 std::uint64_t comparaisons) noexcept;
// Counts the two buffers of one merge.
void tamponsAlloues() noexcept;
// Counts n elements copied into a merge buffer.
void copies(std::size_t n) noexcept;
// Adds one insertion sort's counts to the totals.
void insertionFaite(std::uint64_t comparaisons, std::uint64_t decalages) noexcept;
// Counts longeur elements drawn from rand().
void tirages(std::size_t longeur) noexcept;

// One call of partition over [first, size) of A.
class Partition {
 public:
  Partition(const long* A, std::size_t first, std::size_t size) noexcept
      : A_(A), first_(first), size_(size), observateur_(observateur) {
    if (observateur_ != nullptr) {
      partitionCommencee(A, first, size);
    }
  }
  // *j compared with the pivot, i being the place of the next element not greater than it;
  // inferieur is the outcome, *j <= pivot.
  void comparaison(const long* i, const long* j, bool inferieur) noexcept {
    ++comparaisons_;
    if (observateur_ != nullptr) {
      observateur_->comparaisonPivot(A_, static_cast<std::size_t>(i - A_),
                                     static_cast<std::size_t>(j - A_), inferieur);
    }
  }
  // The exchange of *i and *j, just made.
  void echange(const long* i, const long* j) noexcept {
    ++echanges_;
    if (observateur_ != nullptr) {
      observateur_->echange(A_, static_cast<std::size_t>(i - A_), static_cast<std::size_t>(j - A_));
    }
  }
  // The pivot is at middle: the partition is done.
  void fin(std::size_t middle) const noexcept {
    partitionFaite(A_, first_, size_, middle, comparaisons_, echanges_);
  }

 private:
  const long* A_;
  std::size_t first_;
  std::size_t size_;
  // Held for the whole partition, so that the compiler can test it once, outside the loop:
  // read from the global at each exchange, it took the counting run from 1.1 to 1.9 times the
  // program's time.
  Observateur* observateur_;
  std::uint64_t comparaisons_ = 0;
  std::uint64_t echanges_ = 0;
};

// One call of fusion over [first, middle) and [middle, size) of A.
class Fusion {
 public:
  Fusion(const long* A, std::size_t first, std::size_t middle, std::size_t size) noexcept
      : A_(A), first_(first), middle_(middle), size_(size) {
    if (observateur != nullptr) {
      observateur->debutFusion(A, first, middle, size);
    }
  }
  // Both buffers are allocated; g is the left one.
  void tampons(const long* g) noexcept {
    tamponsAlloues();
    g_ = g;
  }
  // One comparison of run heads, after which the left run's next element is at g: the left
  // head was taken when g moved.
  void comparaison(const long* g) noexcept {
    ++comparaisons_;
    const bool gauche = g != g_;
    g_ = g;
    if (observateur != nullptr) {
      observateur->prise(gauche);
    }
  }
  // The range is merged.
  void fin() const noexcept { fusionFaite(A_, first_, middle_, size_, comparaisons_); }

 private:
  const long* A_;
  std::size_t first_;
  std::size_t middle_;
  std::size_t size_;
  const long* g_ = nullptr;
  std::uint64_t comparaisons_ = 0;
};

// One call of triInsertion over A.
class Insertion {
 public:
  explicit Insertion(const long* A) noexcept : A_(A), observateur_(observateur) {}
  // The key is taken from i.
  void debutCle(std::size_t i) const noexcept {
    if (observateur_ != nullptr) {
      observateur_->debutCle(A_, i);
    }
  }
  // One comparison of the key with A[j - 1], the element before the hole at j; plusPetite is
  // the outcome, key < A[j - 1]. The hole, not the index compared, is what the loop holds:
  // an index worked out for the hook alone changed the optimized code.
  void comparaison(std::size_t j, bool plusPetite) noexcept {
    ++comparaisons_;
    if (observateur_ != nullptr) {
      observateur_->comparaisonCle(A_, j - 1, plusPetite);
    }
  }
  // A[j - 1] shifted into the hole at j.
  void decalage(std::size_t j) noexcept {
    ++decalages_;
    if (observateur_ != nullptr) {
      observateur_->decalage(A_, j - 1);
    }
  }
  // The key taken from i landed at j.
  void cle(std::size_t i, std::size_t j) const noexcept {
    if (observateur_ != nullptr) {
      observateur_->insertion(A_, i, j);
    }
  }
  // The sort is done.
  void fin() const noexcept { insertionFaite(comparaisons_, decalages_); }

 private:
  const long* A_;
  // Held for the whole sort, as in Partition.
  Observateur* observateur_;
  std::uint64_t comparaisons_ = 0;
  std::uint64_t decalages_ = 0;
};

// One live quicksort frame, called over [first, size) of A: counts it while it lives, gives the
// partitions made under it the depth they have in the plain recursion, and reports the call.
class Cadre {
 public:
  Cadre(const long* A, std::size_t first, std::size_t size) noexcept;
  ~Cadre();
  Cadre(const Cadre&) = delete;
  Cadre& operator=(const Cadre&) = delete;

 private:
  const long* A_;
  std::size_t first_;
  std::size_t size_;
  std::uint64_t profondeur_;
};

// One call of sousTriFusion over [first, size) of A, reported to the observer.
class Appel {
 public:
  Appel(const long* A, std::size_t first, std::size_t size) noexcept
      : A_(A), first_(first), size_(size) {
    if (observateur != nullptr) {
      observateur->appel(A, first, size);
    }
  }
  ~Appel() {
    if (observateur != nullptr) {
      observateur->retour(A_, first_, size_);
    }
  }
  Appel(const Appel&) = delete;
  Appel& operator=(const Appel&) = delete;

 private:
  const long* A_;
  std::size_t first_;
  std::size_t size_;
};

#else

// The same hooks, empty: each takes only values that its routine holds anyway.

inline void copies(std::size_t) noexcept {}
inline void tirages(std::size_t) noexcept {}

struct Partition {
  Partition(const long*, std::size_t, std::size_t) noexcept {}
  void comparaison(const long*, const long*, bool) const noexcept {}
  void echange(const long*, const long*) const noexcept {}
  void fin(std::size_t) const noexcept {}
};

struct Fusion {
  Fusion(const long*, std::size_t, std::size_t, std::size_t) noexcept {}
  void tampons(const long*) const noexcept {}
  void comparaison(const long*) const noexcept {}
  void fin() const noexcept {}
};

struct Insertion {
  explicit Insertion(const long*) noexcept {}
  void debutCle(std::size_t) const noexcept {}
  void comparaison(std::size_t, bool) const noexcept {}
  void decalage(std::size_t) const noexcept {}
  void cle(std::size_t, std::size_t) const noexcept {}
  void fin() const noexcept {}
};

struct Cadre {
  // User-provided, so that an unused const Cadre draws no warning.
  Cadre(const long*, std::size_t, std::size_t) noexcept {}
};

struct Appel {
  Appel(const long*, std::size_t, std::size_t) noexcept {}
};

#endif

}  // namespace sortbench::comptage
