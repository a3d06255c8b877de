#include "lab_plain.hpp"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace bench::plain {
namespace {

// Partitions [first, last) and returns k with [first, k] <= pivot <= [k + 1, last), first <= k
// < last - 1, the pivot being A[first] as it was. Assumes last - first >= 2.
std::size_t hoarePartition(long* A, std::size_t first, std::size_t last) {
  using std::swap;
  const long pivot = A[first];
  std::size_t i = first;
  std::size_t j = last - 1;
  while (true) {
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
void hoareRange(long* A, std::size_t first, std::size_t last) {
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

// Sorts [first, last) of A, using [first, last) of buffer to merge.
void oneBufferMergeRange(long* A, long* buffer, std::size_t first, std::size_t last) {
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

}  // namespace

void hoare(long* A, std::size_t n) { hoareRange(A, 0, n); }

void oneBufferMerge(long* A, std::size_t n) {
  auto* buffer = static_cast<long*>(std::malloc(n * sizeof(long)));
  if (buffer == nullptr && n != 0) {
    throw std::bad_alloc();
  }
  oneBufferMergeRange(A, buffer, 0, n);
  std::free(buffer);
}

}  // namespace bench::plain
