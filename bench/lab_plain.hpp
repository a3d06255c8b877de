// Two lab sorts of variants/ written again on long*, line for line, for the suite to set beside
// their long instantiations: what the lab's template costs, which should be nothing.
#pragma once

#include <cstddef>

namespace bench::plain {

// Sorts [0, n) of A ascending: variants/hoare.cpp on long*.
void hoare(long* A, std::size_t n);

// Sorts [0, n) of A ascending: variants/one_buffer_merge.cpp on long*, its buffer from malloc.
void oneBufferMerge(long* A, std::size_t n);

}  // namespace bench::plain
