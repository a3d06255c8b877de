// The baseline's plain sorts written once for any element type that has < and <=: baseline.cpp
// makes them the programs' sorts of long, and the tests run them over elements that write down
// each comparison made of them.
#pragma once

#include <cstddef>
#include <cstdlib>

namespace bench::baseline::plain {

// Each is static: every file that includes them has copies of its own, which the optimizer
// treats as it treats a file's local functions, so baseline.cpp's sorts of long compile as
// they would written there.

template <class T>
static void permuter(T* A, std::size_t i, std::size_t j) {
  const T inter = A[i];
  A[i] = A[j];
  A[j] = inter;
}

// Partitions [first, size) around its last element; returns the pivot's final index.
template <class T>
static std::size_t partition(T* A, std::size_t first, std::size_t size) {
  const T pivot = A[size - 1];
  std::size_t i = first;
  for (std::size_t j = first; j + 1 < size; ++j) {
    if (A[j] <= pivot) {
      permuter(A, i, j);
      ++i;
    }
  }
  permuter(A, i, size - 1);
  return i;
}

template <class T>
static void sousTriRapide(T* A, std::size_t first, std::size_t size) {
  if (first + 1 < size) {
    const std::size_t middle = partition(A, first, size);
    sousTriRapide(A, first, middle);
    sousTriRapide(A, middle + 1, size);
  }
}

template <class T>
static void copySousTable(const T* mainT, T* underT, std::size_t id, std::size_t size) {
  for (std::size_t k = id; k < id + size; ++k) {
    underT[k - id] = mainT[k];
  }
}

// T is copied into malloc'd buffers, as the merge is described: it must be trivially copyable.
template <class T>
static void fusion(T* A, std::size_t first, std::size_t middle, std::size_t size) {
  const std::size_t n1 = middle - first;
  const std::size_t n2 = size - middle;
  auto* ag = static_cast<T*>(std::malloc(n1 * sizeof(T)));
  auto* ad = static_cast<T*>(std::malloc(n2 * sizeof(T)));
  copySousTable(A, ag, first, n1);
  copySousTable(A, ad, middle, n2);
  std::size_t indg = 0;
  std::size_t indd = 0;
  // The used-up test and the comparison may take from the same run, as the merge is described.
  // NOLINTBEGIN(bugprone-branch-clone)
  for (std::size_t i = first; i < size; ++i) {
    if (indg == n1) {
      A[i] = ad[indd++];
    } else if (indd == n2) {
      A[i] = ag[indg++];
    } else if (ag[indg] < ad[indd]) {
      A[i] = ag[indg++];
    } else {
      A[i] = ad[indd++];
    }
  }
  // NOLINTEND(bugprone-branch-clone)
  std::free(ag);
  std::free(ad);
}

template <class T>
static void sousTriFusion(T* A, std::size_t first, std::size_t size) {
  if (first + 1 < size) {
    const std::size_t middle = (first + size) / 2;
    sousTriFusion(A, first, middle);
    sousTriFusion(A, middle, size);
    fusion(A, first, middle, size);
  }
}

template <class T>
static void triRapide(T* A, std::size_t n) {
  sousTriRapide(A, 0, n);
}

template <class T>
static void triFusion(T* A, std::size_t n) {
  sousTriFusion(A, 0, n);
}

}  // namespace bench::baseline::plain
