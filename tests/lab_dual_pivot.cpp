// Yaroslavskiy's dual-pivot quicksort as a lab sort, for the page's tests: two pivots held in
// locals, which its trace cannot tell apart, three parts, and the bounds of each marked.
#include <cstddef>
#include <utility>

#include <sortbench/lab.hpp>

namespace {

// Sorts [first, last) of A around the pivots A[first] <= A[last - 1]: [first, lt) < p,
// [lt, i) between them, [gt, last) > q, [i, gt) not yet seen.
template <class T>
void dualPivotRange(T* A, std::size_t first, std::size_t last) {
  using std::swap;
  if (last - first < 2) {
    return;
  }
  if (A[last - 1] < A[first]) {
    swap(A[first], A[last - 1]);
  }
  const T p = A[first];
  const T q = A[last - 1];
  std::size_t lt = first + 1;
  std::size_t i = lt;
  std::size_t gt = last - 1;
  // cppcheck-suppress unreadVariable
  const sortbench::lab::Mark<T> markLt("lt", A, lt);
  // cppcheck-suppress unreadVariable
  const sortbench::lab::Mark<T> markI("i", A, i);
  // cppcheck-suppress unreadVariable
  const sortbench::lab::Mark<T> markGt("gt", A, gt);
  while (i < gt) {
    if (A[i] < p) {
      swap(A[i], A[lt]);
      ++lt;
      ++i;
    } else if (q < A[i]) {
      --gt;
      swap(A[i], A[gt]);
    } else {
      ++i;
    }
  }
  // The pivots to their places, lt - 1 and gt.
  swap(A[first], A[lt - 1]);
  swap(A[last - 1], A[gt]);
  dualPivotRange(A, first, lt - 1);
  dualPivotRange(A, lt, gt);
  dualPivotRange(A, gt + 1, last);
}

// Sorts [0, n) of A ascending.
template <class T>
void dualPivot(T* A, std::size_t n) {
  dualPivotRange(A, 0, n);
}

}  // namespace

SORTBENCH_LAB_SORT(dual_pivot, dualPivot);
