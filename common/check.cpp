/*
 * Two linear passes tell a misordered result apart from altered values.
 */
#include "common/check.hpp"

#include <algorithm>
#include <string>

namespace common {

void checkSorted(const char* phase, const long* T, const long* expected, std::size_t n) {
  if (!std::is_sorted(T, T + n)) {
    throw CheckError(std::string(phase) + " left its array out of order");
  }
  // T is ascending by now, so a mismatch means different values, as with 1 2 2 against 1 2 3.
  if (!std::equal(T, T + n, expected)) {
    throw CheckError(std::string(phase) + " changed the values it was given");
  }
}

}  // namespace common
