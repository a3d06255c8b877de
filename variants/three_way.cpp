// Quicksort with Dijkstra's three-way partition around the last element of each range: the
// elements equal to the pivot are gathered in the middle and never looked at again, so a run
// of equal values costs one pass.
#include <cstddef>
#include <utility>

#include <sortbench/lab.hpp>

namespace variants {

// Sorts [first, last) of A, the smaller outer part first.
template <class T>
void threeWayRange(T* A, std::size_t first, std::size_t last) {
  using std::swap;
  while (last - first > 1) {
    const T pivot = A[last - 1];
    std::size_t lt = first;
    std::size_t i = first;
    std::size_t gt = last;
    // Shown under the array in a trace: the bounds of the parts.
    // cppcheck-suppress unreadVariable
    const sortbench::lab::Mark<T> markLt("lt", A, lt);
    // cppcheck-suppress unreadVariable
    const sortbench::lab::Mark<T> markI("i", A, i);
    // cppcheck-suppress unreadVariable
    const sortbench::lab::Mark<T> markGt("gt", A, gt);
    // [first, lt) < pivot, [lt, i) == pivot, [i, gt) unseen, [gt, last) > pivot
    while (i < gt) {
      if (A[i] < pivot) {
        swap(A[lt], A[i]);
        ++lt;
        ++i;
      } else if (pivot < A[i]) {
        --gt;
        swap(A[i], A[gt]);
      } else {
        ++i;
      }
    }
    if (lt - first < last - gt) {
      threeWayRange(A, first, lt);
      first = gt;
    } else {
      threeWayRange(A, gt, last);
      last = lt;
    }
  }
}

// Sorts [0, n) of A ascending.
template <class T>
void threeWay(T* A, std::size_t n) {
  threeWayRange(A, 0, n);
}

}  // namespace variants

SORTBENCH_LAB_SORT(three_way, variants::threeWay);
