// The headline routines written as the plainest loops, built at -O2: the yardstick that the
// tuned routines are measured against in the same run.
#pragma once

#include <cstddef>

namespace bench::baseline {

// Sorts [0, n) ascending by plain recursive Lomuto quicksort; nests once per element on
// sorted or all-equal input.
void triRapide(long* A, std::size_t n);

// Partitions [first, size) around its last element; returns the pivot's final index.
std::size_t partition(long* A, std::size_t first, std::size_t size);

// Sorts [0, n) ascending by top-down merge sort through two heap buffers per merge.
void triFusion(long* A, std::size_t n);

}  // namespace bench::baseline
