/*
 * Throws unless T is sorted and equals attendu, which must also hold n elements; order is tested
 * first.
 */
#include "verification.hpp"

#include <algorithm>
#include <string>

void verifier(const char* phase, const long* T, const long* attendu, std::size_t n) {
  if (!std::is_sorted(T, T + n)) {
    throw ErreurVerification(std::string(phase) + " left its array out of order");
  }
  if (!std::equal(T, T + n, attendu)) {
    throw ErreurVerification(std::string(phase) + " changed the values it was given");
  }
}
