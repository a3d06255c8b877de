#include "baseline.hpp"

#include <cstdlib>

namespace baseline {
namespace {

void permuter(long* A, std::size_t i, std::size_t j) {
  const long inter = A[i];
  A[i] = A[j];
  A[j] = inter;
}

void sousTriRapide(long* A, std::size_t first, std::size_t size) {
  if (first + 1 < size) {
    const std::size_t middle = partition(A, first, size);
    sousTriRapide(A, first, middle);
    sousTriRapide(A, middle + 1, size);
  }
}

void copySousTable(const long* mainT, long* underT, std::size_t id, std::size_t size) {
  for (std::size_t k = id; k < id + size; ++k) {
    underT[k - id] = mainT[k];
  }
}

void fusion(long* A, std::size_t first, std::size_t middle, std::size_t size) {
  const std::size_t n1 = middle - first;
  const std::size_t n2 = size - middle;
  auto* ag = static_cast<long*>(std::malloc(n1 * sizeof(long)));
  auto* ad = static_cast<long*>(std::malloc(n2 * sizeof(long)));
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

void sousTriFusion(long* A, std::size_t first, std::size_t size) {
  if (first + 1 < size) {
    const std::size_t middle = (first + size) / 2;
    sousTriFusion(A, first, middle);
    sousTriFusion(A, middle, size);
    fusion(A, first, middle, size);
  }
}

}  // namespace

std::size_t partition(long* A, std::size_t first, std::size_t size) {
  const long pivot = A[size - 1];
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

void triRapide(long* A, std::size_t n) { sousTriRapide(A, 0, n); }

void triFusion(long* A, std::size_t n) { sousTriFusion(A, 0, n); }

}  // namespace baseline
