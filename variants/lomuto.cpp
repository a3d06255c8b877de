// Quicksort with the textbook Lomuto partition around the last element of each range: the
// library's triRapide written as a lab sort, making the same comparisons and exchanges.
#include <cstddef>
#include <utility>

#include <sortbench/lab.hpp>

namespace variants {

// Partitions [first, last) around A[last - 1] and returns the pivot's final index k:
// [first, k) <= A[k] < [k + 1, last). Assumes first < last.
template <class T>
std::size_t lomutoPartition(T* A, std::size_t first, std::size_t last) {
  using std::swap;
  const T pivot = A[last - 1];
  std::size_t i = first;
  std::size_t j = first;
  // Shown under the array in a trace, as the library's partition shows them.
  // cppcheck-suppress unreadVariable
  const sortbench::lab::Mark<T> markI("i", A, i);
  // cppcheck-suppress unreadVariable
  const sortbench::lab::Mark<T> markJ("j", A, j);
  for (; j + 1 < last; ++j) {
    if (A[j] <= pivot) {
      swap(A[i], A[j]);
      ++i;
    }
  }
  swap(A[i], A[last - 1]);
  return i;
}

// Sorts [first, last) of A; recursing into the smaller part keeps the depth at log2 of it.
template <class T>
void lomutoRange(T* A, std::size_t first, std::size_t last) {
  while (first + 1 < last) {
    const std::size_t middle = lomutoPartition(A, first, last);
    if (middle - first < last - (middle + 1)) {
      lomutoRange(A, first, middle);
      first = middle + 1;
    } else {
      lomutoRange(A, middle + 1, last);
      last = middle;
    }
  }
}

// Sorts [0, n) of A ascending.
template <class T>
void lomuto(T* A, std::size_t n) {
  lomutoRange(A, 0, n);
}

}  // namespace variants

SORTBENCH_LAB_SORT(lomuto, variants::lomuto);
