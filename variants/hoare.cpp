// Quicksort with Hoare's partition around the first element of each range: two scans from the
// ends that stop at elements equal to the pivot too, so runs of equal values split in halves
// where Lomuto's partition peels them one element at a time.
#include <cstddef>
#include <utility>

#include <sortbench/lab.hpp>

namespace variants {

// Partitions [first, last) and returns k with [first, k] <= pivot <= [k + 1, last), first <= k
// < last - 1, the pivot being A[first] as it was. Assumes last - first >= 2.
template <class T>
std::size_t hoarePartition(T* A, std::size_t first, std::size_t last) {
  using std::swap;
  const T pivot = A[first];
  std::size_t i = first;
  std::size_t j = last - 1;
  // Shown under the array in a trace: the two scans.
  // cppcheck-suppress unreadVariable
  const sortbench::lab::Mark<T> markI("i", A, i);
  // cppcheck-suppress unreadVariable
  const sortbench::lab::Mark<T> markJ("j", A, j);
  while (true) {
    // Each scan stops at the latest at the element the other one left behind it.
    while (A[i] < pivot) {
      ++i;
    }
    while (pivot < A[j]) {
      --j;
    }
    if (i >= j) {
      return j;
    }
    swap(A[i], A[j]);
    ++i;
    --j;
  }
}

// Sorts [first, last) of A, the smaller part first.
template <class T>
void hoareRange(T* A, std::size_t first, std::size_t last) {
  while (last - first > 1) {
    const std::size_t split = hoarePartition(A, first, last) + 1;
    if (split - first < last - split) {
      hoareRange(A, first, split);
      first = split;
    } else {
      hoareRange(A, split, last);
      last = split;
    }
  }
}

// Sorts [0, n) of A ascending.
template <class T>
void hoare(T* A, std::size_t n) {
  hoareRange(A, 0, n);
}

}  // namespace variants

SORTBENCH_LAB_SORT(hoare, variants::hoare);
