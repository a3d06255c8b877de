// Arrays of long on the C library's heap, released with free when their handle goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace sortbench {

struct FreeArray {
  void operator()(long* T) const noexcept { std::free(T); }
};
using HeapArray = std::unique_ptr<long[], FreeArray>;

// Returns an uninitialized heap array of n elements; throws std::bad_alloc when there is none.
// For n == 0 a null array is no failure: there is nothing to hold.
inline HeapArray allocateArray(std::size_t n) {
  if (n > SIZE_MAX / sizeof(long)) {
    throw std::bad_alloc();
  }
  HeapArray T(static_cast<long*>(std::malloc(n * sizeof(long))));
  if (T == nullptr && n != 0) {
    throw std::bad_alloc();
  }
  return T;
}

}  // namespace sortbench
