// McIlroy's adversary against the variants shipped: what it forces each to make, and that the
// input it builds makes the same counts again, the lab's Lomuto's through triRapide too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include <sortbench/tris.hpp>

#include "counters.hpp"
#include "run.hpp"

namespace {

using sortbench::lab::Built;
using sortbench::lab::Counts;

const sortbench::lab::Entry& sortNamed(const char* name) {
  const sortbench::lab::Entry* sort = sortbench::lab::findSort(name);
  if (sort == nullptr) {
    throw std::logic_error(std::string("no lab sort ") + name);
  }
  return *sort;
}

void expectSameCounts(const Counts& got, const Counts& want, const std::string& what) {
  EXPECT_EQ(got.comparisons, want.comparisons) << what;
  EXPECT_EQ(got.exchanges, want.exchanges) << what;
  EXPECT_EQ(got.writes, want.writes) << what;
  EXPECT_EQ(got.scratchIn, want.scratchIn) << what;
  EXPECT_EQ(got.scratchOut, want.scratchOut) << what;
  EXPECT_EQ(got.localCopies, want.localCopies) << what;
  EXPECT_EQ(got.allocations, want.allocations) << what;
  EXPECT_EQ(got.scratchPeak, want.scratchPeak) << what;
}

// cppcheck does not follow members read through GetParam().
struct Case {
  const char* sort;
  // cppcheck-suppress unusedStructMember
  std::uint64_t (*least)(std::uint64_t n);  // the comparisons forced at least
  // cppcheck-suppress unusedStructMember
  std::uint64_t (*most)(std::uint64_t n);  // and at most
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.sort; }

std::uint64_t none(std::uint64_t) { return 0; }
std::uint64_t all(std::uint64_t n) { return n * (n - 1) / 2; }
std::uint64_t eighth(std::uint64_t n) { return n * n / 8 + 1; }
// Hoare's and three-way's scans compare an element twice in a partition, the pivot with itself.
std::uint64_t squared(std::uint64_t n) { return n * n; }
std::uint64_t nLog2N(std::uint64_t n) {
  return static_cast<std::uint64_t>(static_cast<double>(n) * std::log2(static_cast<double>(n)));
}

// The quicksorts pick their pivot from one place: the rule makes them quadratic. The merge
// sorts compare every pair of runs they merge whatever the values: it cannot.
const Case kCases[] = {
    {"lomuto", all, all},
    {"hoare", eighth, squared},
    {"three_way", eighth, squared},
    {"topdown_merge", none, nLog2N},
    {"one_buffer_merge", none, nLog2N},
};

class Adversary : public ::testing::TestWithParam<Case> {};

TEST_P(Adversary, ForcesItsComparisonsAndBuildsAnInputThatMakesThemAgain) {
  const sortbench::lab::Entry& sort = sortNamed(GetParam().sort);
  for (const std::size_t n : {0, 1, 2, 3, 10, 101, 2000}) {
    const Built built = sortbench::lab::adversary(sort, n);
    std::vector<long> sorted = built.input;
    std::sort(sorted.begin(), sorted.end());
    std::vector<long> places(n);
    std::iota(places.begin(), places.end(), 0L);
    ASSERT_EQ(sorted, places) << "a permutation of [0, " << n << ")";
    if (n >= 2) {
      EXPECT_GE(built.counts.comparisons, GetParam().least(n)) << n;
      EXPECT_LE(built.counts.comparisons, GetParam().most(n)) << n;
    }
    expectSameCounts(sortbench::lab::count(sort, built.input.data(), n), built.counts,
                     std::string(GetParam().sort) + " on its input of " + std::to_string(n));
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, Adversary, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.sort); });

// By hand: Lomuto's first comparison meets two gas elements, A[0] and the pivot's copy; the
// pivot, candidate of none, is frozen first, to 0, and everything compares above it. In [1, 3)
// A[1], the last one compared, meets the new pivot A[2]: A[1] is the candidate, frozen to 1;
// A[0], left gas, gets 2.
TEST(Adversary, FreezesThePivotCandidate) {
  EXPECT_EQ(sortbench::lab::adversary(sortNamed("lomuto"), 3).input, (std::vector<long>{2, 1, 0}));
}

// The lab's Lomuto is triRapide: the input built against it costs the library's quicksort the
// same, all n(n - 1)/2 comparisons.
TEST(Adversary, LomutosInputCostsTriRapideAsMuch) {
  const Built built = sortbench::lab::adversary(sortNamed("lomuto"), 2000);
  EXPECT_EQ(built.counts.comparisons, 1'999'000u);
  std::vector<long> A = built.input;
  instrumented::reset();
  sortbench::triRapide(A.data(), A.size());
  EXPECT_EQ(instrumented::counters.quicksort.comparisons, built.counts.comparisons);
  EXPECT_EQ(instrumented::counters.quicksort.exchanges, built.counts.exchanges);
}

}  // namespace
