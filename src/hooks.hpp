// Hooks through which the routines report each operation at the place where they make it.
//
// Each routine holds a small counter object and calls it beside every comparison, exchange and
// shift, with values it holds anyway. Only the counting build (SORTBENCH_INSTRUMENTED defined)
// gives the calls bodies: there they count, in locals that the compiler keeps in registers, and
// report to an observer when one is set. Everywhere else they are empty inline functions, so the
// optimized routines compile to the same machine code as without them (tools/check-hooks compares).
// A binary holds one build or the other, never both.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sortbench::hooks {

#ifdef SORTBENCH_INSTRUMENTED

// Sees each step of the routines as it is made; every default does nothing. Indexes are into
// the array A that the sort was handed.
class Observer {
 public:
  Observer() = default;
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;
  virtual ~Observer() = default;

  // sousTriRapide or sousTriFusion was called over [first, size) of A.
  virtual void call(const long* A, std::size_t first, std::size_t size);
  // That call returns; [first, size) is its range as it was called.
  virtual void callReturn(const long* A, std::size_t first, std::size_t size);
  // partition begins on [first, size); depth is its depth in the plain recursion.
  virtual void partitionStart(const long* A, std::size_t first, std::size_t size,
                              std::uint64_t depth);
  // partition compared A[j] with the pivot, A[i] being the place of the next element <= it;
  // notGreater is whether A[j] <= pivot.
  virtual void pivotComparison(const long* A, std::size_t i, std::size_t j, bool notGreater);
  // partition exchanged A[i] and A[j], with i == j as often as not.
  virtual void exchange(const long* A, std::size_t i, std::size_t j);
  // partition left [first, size) partitioned around A[middle]; depth is its depth in the
  // plain recursion, 1 for the whole array.
  virtual void partition(const long* A, std::size_t first, std::size_t size, std::size_t middle,
                         std::uint64_t depth);
  // fusion is about to merge the runs [first, middle) and [middle, size) of A.
  virtual void mergeStart(const long* A, std::size_t first, std::size_t middle, std::size_t size);
  // fusion compared its run heads and took the left one (tookLeft) or the right one.
  virtual void take(bool tookLeft);
  // fusion left [first, size) merged.
  virtual void mergeEnd(const long* A, std::size_t first, std::size_t middle, std::size_t size);
  // triInsertion took the key A[i] out of the array.
  virtual void keyStart(const long* A, std::size_t i);
  // triInsertion compared its key with A[j]; less is whether the key < A[j].
  virtual void keyComparison(const long* A, std::size_t j, bool less);
  // triInsertion moved A[j] to j + 1.
  virtual void shift(const long* A, std::size_t j);
  // triInsertion put the key it took from index i at index j, after shifting [j, i) one place
  // to the right.
  virtual void insertion(const long* A, std::size_t i, std::size_t j);
};

// The observer the hooks report to, or none (null, the default).
extern Observer* observer;

// Reports the start of a partition of [first, size).
void partitionStarted(const long* A, std::size_t first, std::size_t size) noexcept;
// Adds one partition's counts to the totals, and reports it.
void partitionDone(const long* A, std::size_t first, std::size_t size, std::size_t middle,
                   std::uint64_t comparisons, std::uint64_t exchanges) noexcept;
// Adds one merge's counts to the totals, and reports it.
void mergeDone(const long* A, std::size_t first, std::size_t middle, std::size_t size,
               std::uint64_t comparisons) noexcept;
// Counts the two buffers of one merge.
void buffersAllocated() noexcept;
// Counts n elements copied into a merge buffer.
void copies(std::size_t n) noexcept;
// Adds one insertion sort's counts to the totals.
void insertionDone(std::uint64_t comparisons, std::uint64_t shifts) noexcept;
// Counts longeur elements drawn from rand().
void draws(std::size_t longeur) noexcept;

// One call of partition over [first, size) of A.
class Partition {
 public:
  Partition(const long* A, std::size_t first, std::size_t size) noexcept
      : A_(A), first_(first), size_(size), observer_(observer) {
    if (observer_ != nullptr) {
      partitionStarted(A, first, size);
    }
  }
  // *j compared with the pivot, i being the place of the next element not greater than it;
  // notGreater is the outcome, *j <= pivot.
  void comparison(const long* i, const long* j, bool notGreater) noexcept {
    ++comparisons_;
    if (observer_ != nullptr) {
      observer_->pivotComparison(A_, static_cast<std::size_t>(i - A_),
                                 static_cast<std::size_t>(j - A_), notGreater);
    }
  }
  // The exchange of *i and *j, just made.
  void exchange(const long* i, const long* j) noexcept {
    ++exchanges_;
    if (observer_ != nullptr) {
      observer_->exchange(A_, static_cast<std::size_t>(i - A_), static_cast<std::size_t>(j - A_));
    }
  }
  // The pivot is at middle: the partition is done.
  void end(std::size_t middle) const noexcept {
    partitionDone(A_, first_, size_, middle, comparisons_, exchanges_);
  }

 private:
  const long* A_;
  std::size_t first_;
  std::size_t size_;
  // Held for the whole partition, so that the compiler can test it once, outside the loop:
  // read from the global at each exchange, it took the counting run from 1.1 to 1.9 times the
  // program's time.
  Observer* observer_;
  std::uint64_t comparisons_ = 0;
  std::uint64_t exchanges_ = 0;
};

// One call of fusion over [first, middle) and [middle, size) of A.
class Merge {
 public:
  Merge(const long* A, std::size_t first, std::size_t middle, std::size_t size) noexcept
      : A_(A), first_(first), middle_(middle), size_(size) {
    if (observer != nullptr) {
      observer->mergeStart(A, first, middle, size);
    }
  }
  // Both buffers are allocated; left is the left run's.
  void buffers(const long* left) noexcept {
    buffersAllocated();
    left_ = left;
  }
  // One comparison of run heads, after which the left run's next element is at left: its head
  // was taken when left moved.
  void comparison(const long* left) noexcept {
    ++comparisons_;
    const bool tookLeft = left != left_;
    left_ = left;
    if (observer != nullptr) {
      observer->take(tookLeft);
    }
  }
  // The range is merged.
  void end() const noexcept { mergeDone(A_, first_, middle_, size_, comparisons_); }

 private:
  const long* A_;
  std::size_t first_;
  std::size_t middle_;
  std::size_t size_;
  const long* left_ = nullptr;
  std::uint64_t comparisons_ = 0;
};

// One call of triInsertion over A.
class Insertion {
 public:
  explicit Insertion(const long* A) noexcept : A_(A), observer_(observer) {}
  // The key is taken from i.
  void keyStart(std::size_t i) const noexcept {
    if (observer_ != nullptr) {
      observer_->keyStart(A_, i);
    }
  }
  // One comparison of the key with A[j - 1], the element before the hole at j; less is
  // the outcome, key < A[j - 1]. The hole, not the index compared, is what the loop holds:
  // an index worked out for the hook alone changed the optimized code.
  void comparison(std::size_t j, bool less) noexcept {
    ++comparisons_;
    if (observer_ != nullptr) {
      observer_->keyComparison(A_, j - 1, less);
    }
  }
  // A[j - 1] shifted into the hole at j.
  void shift(std::size_t j) noexcept {
    ++shifts_;
    if (observer_ != nullptr) {
      observer_->shift(A_, j - 1);
    }
  }
  // The key taken from i landed at j.
  void placed(std::size_t i, std::size_t j) const noexcept {
    if (observer_ != nullptr) {
      observer_->insertion(A_, i, j);
    }
  }
  // The sort is done.
  void end() const noexcept { insertionDone(comparisons_, shifts_); }

 private:
  const long* A_;
  // Held for the whole sort, as in Partition.
  Observer* observer_;
  std::uint64_t comparisons_ = 0;
  std::uint64_t shifts_ = 0;
};

// One live quicksort frame, called over [first, size) of A: counts it while it lives, gives the
// partitions made under it the depth they have in the plain recursion, and reports the call.
class Frame {
 public:
  Frame(const long* A, std::size_t first, std::size_t size) noexcept;
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

 private:
  const long* A_;
  std::size_t first_;
  std::size_t size_;
  std::uint64_t depth_;
};

// One call of sousTriFusion over [first, size) of A, reported to the observer.
class Call {
 public:
  Call(const long* A, std::size_t first, std::size_t size) noexcept
      : A_(A), first_(first), size_(size) {
    if (observer != nullptr) {
      observer->call(A, first, size);
    }
  }
  ~Call() {
    if (observer != nullptr) {
      observer->callReturn(A_, first_, size_);
    }
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

 private:
  const long* A_;
  std::size_t first_;
  std::size_t size_;
};

#else

// The same hooks, empty: each takes only values that its routine holds anyway.

inline void copies(std::size_t) noexcept {}
inline void draws(std::size_t) noexcept {}

struct Partition {
  Partition(const long*, std::size_t, std::size_t) noexcept {}
  void comparison(const long*, const long*, bool) const noexcept {}
  void exchange(const long*, const long*) const noexcept {}
  void end(std::size_t) const noexcept {}
};

struct Merge {
  Merge(const long*, std::size_t, std::size_t, std::size_t) noexcept {}
  void buffers(const long*) const noexcept {}
  void comparison(const long*) const noexcept {}
  void end() const noexcept {}
};

struct Insertion {
  explicit Insertion(const long*) noexcept {}
  void keyStart(std::size_t) const noexcept {}
  void comparison(std::size_t, bool) const noexcept {}
  void shift(std::size_t) const noexcept {}
  void placed(std::size_t, std::size_t) const noexcept {}
  void end() const noexcept {}
};

struct Frame {
  // User-provided, so that an unused const Frame draws no warning.
  Frame(const long*, std::size_t, std::size_t) noexcept {}
};

struct Call {
  Call(const long*, std::size_t, std::size_t) noexcept {}
};

#endif

}  // namespace sortbench::hooks
