// Turns fuzzer bytes into an array of long, a range inside it and a split point in the range.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace fuzz {

// Keeps quadratic cases (sorted or all-equal quicksort input) fast.
constexpr std::size_t kMaxElements = 2048;

// The coding byte and three 16-bit picks come before the elements.
constexpr std::size_t kHeaderBytes = 7;

struct Input {
  std::vector<long> A;
  std::size_t first = 0;
  std::size_t last = 0;
  std::size_t split = 0;  // first <= split <= last
};

// Returns the 16-bit little-endian number at p.
inline std::size_t pick16(const std::uint8_t* p) {
  return static_cast<std::size_t>(p[0]) | static_cast<std::size_t>(p[1]) << 8;
}

// Returns low + pick reduced to [low, high]. 16 bits are more than the cap's 2049 choices, so
// every value is reachable and none is much likelier than another.
inline std::size_t within(std::size_t pick, std::size_t low, std::size_t high) {
  return low + pick % (high - low + 1);
}

// Byte 0 picks the element coding: even, one byte per element, few distinct values (-8 .. 7)
// with 0xFF and 0xFE standing for LONG_MAX and LONG_MIN, so that runs of equal values and the
// extremes are likely; odd, eight bytes per element in host order, any long.
// Bytes 1-2, 3-4 and 5-6 are 16-bit little-endian picks of first in [0, count], of last in
// [first, count] and of split in [first, last], where count is the number of elements decoded
// from the rest of the input (at most kMaxElements; a trailing partial wide element is dropped).
// Shorter inputs decode to an empty array.
inline Input decode(const std::uint8_t* data, std::size_t n) {
  Input in;
  if (n < kHeaderBytes) {
    return in;
  }
  const bool wide = (data[0] & 1) != 0;
  const std::size_t pickFirst = pick16(data + 1);
  const std::size_t pickLast = pick16(data + 3);
  const std::size_t pickSplit = pick16(data + 5);
  data += kHeaderBytes;
  n -= kHeaderBytes;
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
  in.first = within(pickFirst, 0, count);
  in.last = within(pickLast, in.first, count);
  in.split = within(pickSplit, in.first, in.last);
  return in;
}

// Stops the run so that libFuzzer saves the input.
inline void require(bool ok) {
  if (!ok) {
    __builtin_trap();
  }
}

// The largest of some length over the inputs this process ran, and how many went past what
// one byte can pick, written to standard error at exit as one line:
// "<target>: <what> <n> elements, over 255 in <k> of <runs> inputs". libFuzzer prints its final
// stats before it exits, so the line comes after them.
class Reach {
 public:
  Reach(const char* target, const char* what) : target_(target), what_(what) {}
  Reach(const Reach&) = delete;
  Reach& operator=(const Reach&) = delete;
  ~Reach() {
    std::fprintf(stderr, "%s: %s %zu elements, over 255 in %zu of %zu inputs\n", target_, what_,
                 largest_, over255_, runs_);
  }

  void note(std::size_t length) {
    largest_ = std::max(largest_, length);
    over255_ += length > 255 ? 1 : 0;
    ++runs_;
  }

 private:
  const char* target_;
  const char* what_;
  std::size_t largest_ = 0;
  std::size_t over255_ = 0;
  std::size_t runs_ = 0;
};

}  // namespace fuzz
