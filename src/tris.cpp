#include "tris.hpp"

#include <cassert>
#include <cstdlib>
#include <memory>
#include <new>

void triRapide(long* A, std::size_t n) { sousTriRapide(A, 0, n); }

void sousTriRapide(long* A, std::size_t first, std::size_t size) {
  // Recursing into the smaller part and looping on the larger keeps the depth at log2 of the
  // range even on sorted or all-equal input, which would otherwise nest once per element.
  while (first + 1 < size) {
    const std::size_t middle = partition(A, first, size);
    // [first, middle) <= A[middle] < [middle + 1, size)
    if (middle - first < size - (middle + 1)) {
      sousTriRapide(A, first, middle);
      first = middle + 1;
    } else {
      sousTriRapide(A, middle + 1, size);
      size = middle;
    }
  }
}

std::size_t partition(long* A, std::size_t first, std::size_t size) {
  assert(first < size);
  const long pivot = A[size - 1];
  std::size_t i = first;
  // i <= j throughout, so every exchange stays inside [first, size - 1).
  for (std::size_t j = first; j + 1 < size; ++j) {
    if (A[j] <= pivot) {
      permuter(A, i, j);
      ++i;
    }
  }
  permuter(A, i, size - 1);
  return i;
}

void permuter(long* A, std::size_t i, std::size_t j) {
  const long inter = A[i];
  A[i] = A[j];
  A[j] = inter;
}

void triFusion(long* A, std::size_t size) { sousTriFusion(A, 0, size); }

void sousTriFusion(long* A, std::size_t first, std::size_t size) {
  if (first + 1 >= size) {
    return;
  }
  // Equal to (first + size) / 2, without the overflow of the sum.
  const std::size_t middle = first + (size - first) / 2;
  sousTriFusion(A, first, middle);
  sousTriFusion(A, middle, size);
  fusion(A, first, middle, size);
}

namespace {

struct Liberer {
  void operator()(long* bloc) const noexcept { std::free(bloc); }
};
using Tampon = std::unique_ptr<long[], Liberer>;

// Returns a heap buffer of n elements; throws std::bad_alloc when there is none.
Tampon allouer(std::size_t n) {
  Tampon bloc(static_cast<long*>(std::malloc(n * sizeof(long))));
  if (bloc == nullptr && n != 0) {
    throw std::bad_alloc();
  }
  return bloc;
}

}  // namespace

void fusion(long* A, std::size_t first, std::size_t middle, std::size_t size) {
  assert(first <= middle && middle <= size);
  const std::size_t n1 = middle - first;
  const std::size_t n2 = size - middle;
  // Both buffers exist before A is touched, so a failed allocation leaves A as it was.
  Tampon ag = allouer(n1);
  Tampon ad = allouer(n2);
  copySousTable(A, ag.get(), first, n1);
  copySousTable(A, ad.get(), middle, n2);

  std::size_t indg = 0;
  std::size_t indd = 0;
  // Each step writes one element, so exactly n1 + n2 are taken: the used-up tests, made
  // before the comparison, keep both reads inside their buffers.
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
  ag.reset();
  ad.reset();
}

void copySousTable(const long* mainT, long* underT, std::size_t id, std::size_t size) {
  for (std::size_t k = id; k < id + size; ++k) {
    underT[k - id] = mainT[k];
  }
}

void triInsertion(long* A, std::size_t n) {
  for (std::size_t i = 1; i < n; ++i) {
    const long cle = A[i];
    // j counts the elements still to compare, so A[j - 1] is the next one and j == 0 means
    // the scan went past index 0 without the unsigned index wrapping.
    std::size_t j = i;
    while (j > 0 && cle < A[j - 1]) {
      A[j] = A[j - 1];
      --j;
    }
    A[j] = cle;
  }
}
