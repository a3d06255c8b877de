// The quicksort's exact counts on the pipe organ, and the closed forms of the runs that its
// partitions leave, which exact.cpp and organ.cpp share. Not installed: the model's own.
#pragma once

#include <cstdint>

#include "exact.hpp"

namespace model::detail {

// n elements each <= the last, n - 1 partitions peeling one each: ascending or all equal.
ExactQuicksort peeled(std::uint64_t n);

// n distinct elements in descending order.
ExactQuicksort descending(std::uint64_t n);

// The pipe organ min(i, n - 1 - i), stage by stage.
ExactQuicksort organ(std::uint64_t n);

}  // namespace model::detail
