// Top-down merge sort, textbook: every merge copies its two runs into two fresh buffers and
// merges them back, the right run's head first on ties. The library's triFusion written as a
// lab sort, making the same comparisons, copies and allocations.
#include <cstddef>

#include <sortbench/lab.hpp>

namespace variants {

// Merges the ascending runs [first, middle) and [middle, last) of A into [first, last).
template <class T>
void topdownMergeRuns(T* A, std::size_t first, std::size_t middle, std::size_t last) {
  const std::size_t n1 = middle - first;
  const std::size_t n2 = last - middle;
  sortbench::lab::Scratch<T> left(n1);
  sortbench::lab::Scratch<T> right(n2);
  for (std::size_t k = 0; k < n1; ++k) {
    left[k] = A[first + k];
  }
  for (std::size_t k = 0; k < n2; ++k) {
    right[k] = A[middle + k];
  }
  std::size_t i = 0;
  std::size_t j = 0;
  std::size_t out = first;
  // Shown under the array in a trace: where the merge writes next.
  // cppcheck-suppress unreadVariable
  const sortbench::lab::Mark<T> markOut("out", A, out);
  while (i < n1 && j < n2) {
    if (left[i] < right[j]) {
      A[out++] = left[i++];
    } else {
      A[out++] = right[j++];
    }
  }
  while (i < n1) {
    A[out++] = left[i++];
  }
  while (j < n2) {
    A[out++] = right[j++];
  }
}

// Sorts [first, last) of A, the right half of an odd range being the longer.
template <class T>
void topdownMergeRange(T* A, std::size_t first, std::size_t last) {
  if (last - first < 2) {
    return;
  }
  const std::size_t middle = first + (last - first) / 2;
  topdownMergeRange(A, first, middle);
  topdownMergeRange(A, middle, last);
  topdownMergeRuns(A, first, middle, last);
}

// Sorts [0, n) of A ascending.
template <class T>
void topdownMerge(T* A, std::size_t n) {
  topdownMergeRange(A, 0, n);
}

}  // namespace variants

SORTBENCH_LAB_SORT(topdown_merge, variants::topdownMerge);
