// In-place ascending sorts of arrays of long.
//
// A range [first, size) names the elements first .. size - 1: size is an end index, not a count.
// The whole-array entry points take the element count n instead. No routine reads or writes
// outside the range it is given.
#pragma once

#include <cstddef>

namespace sortbench {

// Quicksort, Lomuto scheme: the pivot is the last element of each range.

// Sorts [0, n) of A ascending.
void triRapide(long* A, std::size_t n) noexcept;

// Sorts [first, size) of A ascending; recursion depth is at most log2(size - first).
void sousTriRapide(long* A, std::size_t first, std::size_t size) noexcept;

// Partitions [first, size) around its last element and returns the pivot's final index i:
// [first, i) <= A[i] < [i + 1, size). Assumes first < size.
std::size_t partition(long* A, std::size_t first, std::size_t size) noexcept;

// Exchanges A[i] and A[j]; i == j leaves A unchanged.
void permuter(long* A, std::size_t i, std::size_t j) noexcept;

// Merge sort, top down, through two heap buffers per merge.

// Sorts [0, size) of A ascending; size is the element count. Throws std::bad_alloc when a
// merge buffer cannot be had, leaving A holding its original elements in some order.
void triFusion(long* A, std::size_t size);

// Sorts [first, size) of A ascending; same failure guarantee as triFusion.
void sousTriFusion(long* A, std::size_t first, std::size_t size);

// Merges the ascending runs [first, middle) and [middle, size) into [first, size); on equal
// heads the right run's element goes first. Assumes first <= middle <= size. Throws
// std::bad_alloc, with A unchanged, when a buffer cannot be had.
void fusion(long* A, std::size_t first, std::size_t middle, std::size_t size);

// Copies the count elements [id, id + size) of mainT to [0, size) of underT.
void copySousTable(const long* mainT, long* underT, std::size_t id, std::size_t size) noexcept;

// Straight insertion sort, stable.

// Sorts [0, n) of A ascending.
void triInsertion(long* A, std::size_t n) noexcept;

}  // namespace sortbench
