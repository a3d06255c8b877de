// Turns fuzzer bytes into an array of long and a range inside it.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace fuzz {

// Keeps quadratic cases (sorted or all-equal quicksort input) fast.
constexpr std::size_t kMaxElements = 2048;

struct Input {
  std::vector<long> A;
  std::size_t first = 0;
  std::size_t size = 0;
};

// Byte 0 picks the element coding: even, one byte per element, few distinct values with 0xFF
// and 0xFE standing for LONG_MAX and LONG_MIN; odd, eight raw bytes per element, any long.
// Bytes 1 and 2 pick the range [first, size) within the array.
inline Input decode(const std::uint8_t* data, std::size_t n) {
  Input in;
  if (n < 3) {
    return in;
  }
  const bool wide = (data[0] & 1) != 0;
  const std::uint8_t pickFirst = data[1];
  const std::uint8_t pickSize = data[2];
  data += 3;
  n -= 3;
  if (wide) {
    for (std::size_t k = 0; k + 8 <= n && in.A.size() < kMaxElements; k += 8) {
      long x;
      std::memcpy(&x, data + k, sizeof x);
      in.A.push_back(x);
    }
  } else {
    for (std::size_t k = 0; k < n && in.A.size() < kMaxElements; ++k) {
      const std::uint8_t b = data[k];
      in.A.push_back(b == 0xFF ? LONG_MAX : b == 0xFE ? LONG_MIN : static_cast<long>(b % 16) - 8);
    }
  }
  const std::size_t count = in.A.size();
  in.first = count == 0 ? 0 : pickFirst % (count + 1);
  in.size = in.first + pickSize % (count - in.first + 1);
  return in;
}

// Stops the run so that libFuzzer saves the input.
inline void require(bool ok) {
  if (!ok) {
    __builtin_trap();
  }
}

}  // namespace fuzz
