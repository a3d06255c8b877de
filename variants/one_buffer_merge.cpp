// Top-down merge sort through one buffer for the whole sort: the same merges, comparisons and
// copies as the textbook one, with one allocation in all where it makes two per merge.
#include <cstddef>

#include <sortbench/lab.hpp>

namespace variants {

// Sorts [first, last) of A, using [first, last) of buffer to merge.
template <class T>
void oneBufferMergeRange(T* A, T* buffer, std::size_t first, std::size_t last) {
  if (last - first < 2) {
    return;
  }
  const std::size_t middle = first + (last - first) / 2;
  oneBufferMergeRange(A, buffer, first, middle);
  oneBufferMergeRange(A, buffer, middle, last);
  for (std::size_t k = first; k < last; ++k) {
    buffer[k] = A[k];
  }
  std::size_t i = first;
  std::size_t j = middle;
  std::size_t out = first;
  // Shown under the array in a trace: where the merge writes next.
  // cppcheck-suppress unreadVariable
  const sortbench::lab::Mark<T> markOut("out", A, out);
  while (i < middle && j < last) {
    if (buffer[i] < buffer[j]) {
      A[out++] = buffer[i++];
    } else {
      A[out++] = buffer[j++];
    }
  }
  while (i < middle) {
    A[out++] = buffer[i++];
  }
  while (j < last) {
    A[out++] = buffer[j++];
  }
}

// Sorts [0, n) of A ascending.
template <class T>
void oneBufferMerge(T* A, std::size_t n) {
  sortbench::lab::Scratch<T> buffer(n);
  oneBufferMergeRange(A, buffer.get(), 0, n);
}

}  // namespace variants

SORTBENCH_LAB_SORT(one_buffer_merge, variants::oneBufferMerge);
