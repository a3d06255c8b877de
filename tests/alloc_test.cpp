// The library's heap use, seen through malloc and free hooks that the linker puts in front of
// every call the library makes (--wrap): how many buffers the merge sort takes, of what size,
// that all are released, and what a failed allocation leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <sortbench/tris.hpp>

#include "shapes.hpp"

namespace {

// What the hooks see while a Watch is alive; outside one they only pass calls through.
struct Heap {
  bool watching = false;
  long failAt = -1;  // index of the allocation that returns null, -1 for none
  long allocations = 0;
  long releases = 0;
  std::vector<std::size_t> sizes;
};
Heap heap;

class Watch {
 public:
  explicit Watch(long failAt = -1) {
    heap = Heap{};
    heap.sizes.reserve(1 << 16);
    heap.failAt = failAt;
    heap.watching = true;
  }
  ~Watch() { heap.watching = false; }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;
};

}  // namespace

// Hook names are fixed by the linker's --wrap option.
extern "C" void* __real_malloc(std::size_t n);  // NOLINT(bugprone-reserved-identifier)
extern "C" void __real_free(void* p);           // NOLINT(bugprone-reserved-identifier)

extern "C" void* __wrap_malloc(std::size_t n) {  // NOLINT(bugprone-reserved-identifier)
  if (!heap.watching) {
    return __real_malloc(n);
  }
  if (heap.allocations++ == heap.failAt) {
    return nullptr;
  }
  heap.sizes.push_back(n);
  return __real_malloc(n);
}

extern "C" void __wrap_free(void* p) {  // NOLINT(bugprone-reserved-identifier)
  if (heap.watching && p != nullptr) {
    ++heap.releases;
  }
  __real_free(p);
}

namespace {

class MergeAllocations : public ::testing::TestWithParam<std::size_t> {};

TEST_P(MergeAllocations, TwoBuffersPerMergeAllReleased) {
  const std::size_t n = GetParam();
  std::vector<long> v = uniform(n, -299, 0);
  {
    Watch watch;
    sortbench::triFusion(v.data(), v.size());
  }
  const long merges = n < 2 ? 0 : static_cast<long>(n) - 1;
  EXPECT_EQ(heap.allocations, 2 * merges);
  EXPECT_EQ(heap.releases, heap.allocations);
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, MergeAllocations, ::testing::Values(0, 1, 2, 3, 1000));

// The buffer sizes, in call order, pin where every range is split: the longer half of an odd
// range is the right one, and each merge takes its left buffer first.
TEST(MergeAllocationsOrder, OddRangesSplitWithTheLongerHalfRight) {
  const std::vector<std::pair<std::size_t, std::size_t>> ranges = {{0, 3}, {3, 10}};
  const std::vector<std::vector<std::size_t>> merges = {{1, 1, 1, 2},
                                                        {1, 1, 1, 2, 1, 1, 1, 1, 2, 2, 3, 4}};
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    std::vector<long> v = descending(ranges[r].second);
    {
      Watch watch;
      sortbench::sousTriFusion(v.data(), ranges[r].first, ranges[r].second);
    }
    std::vector<std::size_t> expected(merges[r].size());
    std::transform(merges[r].begin(), merges[r].end(), expected.begin(),
                   [](std::size_t count) { return count * sizeof(long); });
    EXPECT_EQ(heap.sizes, expected) << "range [" << ranges[r].first << ", " << ranges[r].second;
  }
}

// Whichever allocation fails, the sort throws, releases every buffer it took and leaves the
// array holding exactly its original elements.
TEST(MergeAllocationFailure, ThrowsWithNothingLostOrLeaked) {
  const std::vector<long> input = uniform(40, -9, 9);
  std::vector<long> expected = input;
  std::sort(expected.begin(), expected.end());
  const long allocations = 2 * (static_cast<long>(input.size()) - 1);
  for (long k = 0; k < allocations; ++k) {
    SCOPED_TRACE("failing allocation " + std::to_string(k));
    std::vector<long> v = input;
    {
      Watch watch(k);
      EXPECT_THROW(sortbench::triFusion(v.data(), v.size()), std::bad_alloc);
    }
    EXPECT_EQ(heap.releases, heap.allocations - 1);
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, expected);
  }
}

TEST(OtherSortsAllocations, QuicksortAndInsertionTakeNoHeap) {
  std::vector<long> v = uniform(500, -299, 0);
  std::vector<long> w = v;
  {
    Watch watch;
    sortbench::triRapide(v.data(), v.size());
    sortbench::triInsertion(w.data(), w.size());
  }
  EXPECT_EQ(heap.allocations, 0);
}

}  // namespace
