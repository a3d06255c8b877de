// The textbook Lomuto partition, step by step: the oracle for the exact arrangement that
// partition must leave, and for the operations it makes, shared by the tests and the fuzzer.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The operations of one textbook partition, counted as it makes them.
struct LomutoCounts {
  std::uint64_t comparisons = 0;
  std::uint64_t exchanges = 0;
  std::vector<std::pair<std::size_t, std::size_t>> each;  // every exchange (i, j), in order
};

// Partitions [first, size) of A around A[size - 1] and returns the pivot's final index; assumes
// first < size. Adds what it does to *counts when one is given.
inline std::size_t lomuto(std::vector<long>& A, std::size_t first, std::size_t size,
                          LomutoCounts* counts = nullptr) {
  assert(first < size);
  LomutoCounts ignore;
  LomutoCounts& c = counts != nullptr ? *counts : ignore;
  const auto exchange = [&](std::size_t i, std::size_t j) {
    std::swap(A[i], A[j]);
    ++c.exchanges;
    c.each.emplace_back(i, j);
  };
  const long pivot = A[size - 1];
  std::size_t i = first;
  for (std::size_t j = first; j + 1 < size; ++j) {
    ++c.comparisons;
    if (A[j] <= pivot) {
      exchange(i, j);
      ++i;
    }
  }
  exchange(i, size - 1);
  return i;
}
