// The textbook Lomuto partition, step by step: the oracle for the exact arrangement that
// partition must leave, shared by the tests and the fuzzer.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

// Partitions [first, size) of A around A[size - 1] and returns the pivot's final index; assumes
// first < size.
inline std::size_t lomuto(std::vector<long>& A, std::size_t first, std::size_t size) {
  assert(first < size);
  const long pivot = A[size - 1];
  std::size_t i = first;
  for (std::size_t j = first; j + 1 < size; ++j) {
    if (A[j] <= pivot) {
      std::swap(A[i], A[j]);
      ++i;
    }
  }
  std::swap(A[i], A[size - 1]);
  return i;
}
