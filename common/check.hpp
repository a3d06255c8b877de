// The check that the counting programs make of every sort they run: its result is its input in
// ascending order.
#pragma once

#include <cstddef>
#include <stdexcept>

namespace common {

// A sort whose result is not its input in ascending order; what() says which and how.
class CheckError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws CheckError, naming phase, unless [0, n) of T equals [0, n) of expected, the
// sort's input in ascending order.
void checkSorted(const char* phase, const long* T, const long* expected, std::size_t n);

}  // namespace common
