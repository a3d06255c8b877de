/*
 * Each function forwards to the static template of the same name, instantiating it for long behind
 * a linkable symbol.
 */
#include "baseline.hpp"

#include "baseline_sorts.hpp"

namespace bench::baseline {

std::size_t partition(long* A, std::size_t first, std::size_t size) {
  return plain::partition(A, first, size);
}

void triRapide(long* A, std::size_t n) { plain::triRapide(A, n); }

void triFusion(long* A, std::size_t n) { plain::triFusion(A, n); }

}  // namespace bench::baseline
