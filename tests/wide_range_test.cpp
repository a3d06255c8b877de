// Ranges that cross index 2^31 and 2^32, where a 32-bit position or counter would wrap. A
// sparse mapping keeps this cheap: only the pages the range uses are ever touched.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include <sortbench/tris.hpp>

#include "shapes.hpp"

namespace {

// The furthest range ends at 2^32 + 600 and its upper guard sits at that very index, so the 4096
// extra elements keep both inside the mapping.
constexpr std::size_t kElements = (std::size_t{1} << 32) + 4096;
constexpr std::size_t kHalfWidth = 600;
// Positive, while the input is requested between -299 and 0, so an element of the range cannot
// pass for a guard.
constexpr long kGuard = 0x0DDBA11;

struct WideCase {
  std::string name;
  void (*range)(long* A, std::size_t first, std::size_t size);
  std::size_t boundary;
};

void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

const WideCase kCases[] = {
    {"Rapide2Pow31", sortbench::sousTriRapide, std::size_t{1} << 31},
    {"Rapide2Pow32", sortbench::sousTriRapide, std::size_t{1} << 32},
    {"Fusion2Pow31", sortbench::sousTriFusion, std::size_t{1} << 31},
    {"Fusion2Pow32", sortbench::sousTriFusion, std::size_t{1} << 32},
};

class WideRangeTest : public ::testing::TestWithParam<WideCase> {
 protected:
  static void SetUpTestSuite() {
    // One mapping serves all the cases: with 8-byte longs, 32 GiB of address space plus 32 KiB.
    // MAP_NORESERVE asks that no swap be set aside for it.
    void* p = mmap(nullptr, kElements * sizeof(long), PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    // MAP_FAILED is not a null pointer; turning it into one lets the test skip and the teardown
    // leave out munmap.
    A_ = p == MAP_FAILED ? nullptr : static_cast<long*>(p);
  }
  static void TearDownTestSuite() {
    if (A_ != nullptr) {
      munmap(A_, kElements * sizeof(long));
    }
  }
  static long* A_;
};

long* WideRangeTest::A_ = nullptr;

TEST_P(WideRangeTest, SortsARangeAcrossTheBoundary) {
  if (A_ == nullptr) {
    GTEST_SKIP() << "no room for a sparse mapping of " << kElements << " elements";
  }
  const WideCase& c = GetParam();
  // For the boundary 2^32 the range is [4294966696, 4294967896), 1200 elements; cut to 32 bits,
  // its end would become 600, below its start.
  const std::size_t first = c.boundary - kHalfWidth;
  const std::size_t size = c.boundary + kHalfWidth;
  const std::vector<long> input = uniform(size - first, -299, 0);
  std::copy(input.begin(), input.end(), A_ + first);
  A_[first - 1] = kGuard;
  A_[size] = kGuard;

  c.range(A_, first, size);

  std::vector<long> expected = input;
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), A_ + first));
  EXPECT_EQ(A_[first - 1], kGuard);
  EXPECT_EQ(A_[size], kGuard);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, WideRangeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
