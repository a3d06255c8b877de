// Oracles for the counts that the library's merge and insertion sort report, each worked out
// its own way: a textbook merge that counts as it goes, and the insertion sort's work read off
// its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Merges the ascending runs [first, middle) and [middle, size) of A, taking the right head on
// ties, and returns the comparisons of run heads it made. When sides is given, appends to it
// L or R for the head each comparison took.
inline std::uint64_t textbookMerge(std::vector<long>& A, std::size_t first, std::size_t middle,
                                   std::size_t size, std::string* sides = nullptr) {
  const std::vector<long> left(A.begin() + static_cast<std::ptrdiff_t>(first),
                               A.begin() + static_cast<std::ptrdiff_t>(middle));
  const std::vector<long> right(A.begin() + static_cast<std::ptrdiff_t>(middle),
                                A.begin() + static_cast<std::ptrdiff_t>(size));
  std::uint64_t comparisons = 0;
  std::size_t g = 0;
  std::size_t d = 0;
  // The four rules in order: a used-up run gives way to the other, else the strictly smaller
  // head is taken, the right one on ties.
  for (std::size_t k = first; k < size; ++k) {
    bool takeLeft = d == right.size();
    if (g != left.size() && d != right.size()) {
      ++comparisons;
      takeLeft = left[g] < right[d];
      if (sides != nullptr) {
        *sides += takeLeft ? 'L' : 'R';
      }
    }
    A[k] = takeLeft ? left[g++] : right[d++];
  }
  return comparisons;
}

struct InsertionWork {
  std::uint64_t comparisons = 0;
  std::uint64_t shifts = 0;
};

// What a straight insertion sort of A must do, worked out from A without sorting it: each
// inversion (a pair out of order) is undone by exactly one shift, and each key is compared once
// more than it shifts unless it runs past index 0, which happens when it is smaller than every
// element before it.
inline InsertionWork insertionWork(const std::vector<long>& A) {
  InsertionWork c;
  for (std::size_t i = 1; i < A.size(); ++i) {
    bool smallest = true;
    for (std::size_t k = 0; k < i; ++k) {
      if (A[i] < A[k]) {
        ++c.shifts;
      } else {
        smallest = false;
      }
    }
    c.comparisons += smallest ? 0 : 1;
  }
  c.comparisons += c.shifts;
  return c;
}
