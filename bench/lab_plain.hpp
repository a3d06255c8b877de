// Two lab sorts of variants/ written again on long*, for the suite to set beside their long
// instantiations: what the lab's template costs, which should be nothing. Each is made from its
// variant's source at build time by lab_plain.cmake.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench::plain {

// Sorts [0, n) of A ascending: variants/hoare.cpp on long*.
void hoare(long* A, std::size_t n);

// Sorts [0, n) of A ascending: variants/one_buffer_merge.cpp on long*.
void oneBufferMerge(long* A, std::size_t n);

// Memory for n longs from malloc, uninitialized, freed when the buffer goes: what the copies
// take where their lab sorts take a lab::Scratch.
class Buffer {
 public:
  explicit Buffer(std::size_t n) : data_(static_cast<long*>(std::malloc(n * sizeof(long)))) {
    if (data_ == nullptr && n != 0) {
      throw std::bad_alloc();
    }
  }
  ~Buffer() { std::free(data_); }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  long* get() const noexcept { return data_; }
  long& operator[](std::size_t k) const noexcept { return data_[k]; }

 private:
  long* data_;
};

}  // namespace bench::plain
