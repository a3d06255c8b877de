// An array of test data between guard elements, for routines that must touch only the range
// they are given.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// The data sits at [first, end()) of array(); the kGuards guards on each side must stay as they
// are. A sort that took guards in would move them: those before are larger, those after smaller,
// than the data of most test shapes.
class Guarded {
 public:
  static constexpr std::size_t kGuards = 8;
  static constexpr long kBefore = 0x5EEDF00D;
  static constexpr long kAfter = -0x5EEDF00D;
  static constexpr std::size_t first = kGuards;

  explicit Guarded(const std::vector<long>& data) : size_(data.size()) {
    buffer_.assign(kGuards, kBefore);
    buffer_.insert(buffer_.end(), data.begin(), data.end());
    buffer_.insert(buffer_.end(), kGuards, kAfter);
  }

  // The whole buffer, for routines that take [first, end()) of it.
  long* array() { return buffer_.data(); }
  // The data's first element, for routines that take a count.
  long* data() { return buffer_.data() + first; }
  std::size_t size() const { return size_; }
  std::size_t end() const { return first + size_; }

  // Returns the data as it stands now.
  std::vector<long> contents() const {
    const auto begin = buffer_.begin() + static_cast<std::ptrdiff_t>(first);
    return {begin, begin + static_cast<std::ptrdiff_t>(size_)};
  }

  // Returns how many guards no longer hold the guard value.
  std::size_t guardsChanged() const {
    const auto dataBegin = buffer_.begin() + static_cast<std::ptrdiff_t>(first);
    const auto dataEnd = dataBegin + static_cast<std::ptrdiff_t>(size_);
    const auto intact = std::count(buffer_.begin(), dataBegin, kBefore) +
                        std::count(dataEnd, buffer_.end(), kAfter);
    return 2 * kGuards - static_cast<std::size_t>(intact);
  }

 private:
  std::size_t size_;
  std::vector<long> buffer_;
};
