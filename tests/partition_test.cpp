// partition, and the benchmark baseline's, must leave exactly the Lomuto arrangement, not
// merely a valid partition: the quicksort phase's cost depends on it.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <sortbench/tris.hpp>

#include "../bench/baseline.hpp"
#include "guarded.hpp"
#include "lomuto.hpp"
#include "shapes.hpp"

namespace {

// cppcheck does not follow members read through GetParam().
struct Partitioner {
  std::string name;
  // cppcheck-suppress unusedStructMember
  std::size_t (*partition)(long* A, std::size_t first, std::size_t size);
};

void PrintTo(const Partitioner& p, std::ostream* os) { *os << p.name; }

const Partitioner kPartitioners[] = {
    {"Partition", sortbench::partition},
    {"Baseline", bench::baseline::partition},
};

struct Example {
  std::string name;
  std::vector<long> input;
  std::vector<long> arranged;
  std::size_t pivotIndex;
};

void PrintTo(const Example& c, std::ostream* os) { *os << c.name; }

const Example kExamples[] = {
    {"Worked", {5, 3, 8, 3, 1, 3}, {3, 3, 1, 3, 8, 5}, 3},
    {"TwoDescending", {2, 1}, {1, 2}, 0},
    {"TwoAscending", {1, 2}, {1, 2}, 1},
    {"Single", {7}, {7}, 0},
    {"AllEqualGoLeft", {4, 4, 4, 4}, {4, 4, 4, 4}, 3},
    {"PivotIsMinimum", {9, 8, 7, 1}, {1, 8, 7, 9}, 0},
    {"SignedExtremes", {LONG_MAX, LONG_MIN, 0}, {LONG_MIN, 0, LONG_MAX}, 1},
};

class PartitionExample : public ::testing::TestWithParam<std::tuple<Partitioner, Example>> {};

// The range sits between guards, so indexes are offset and nothing outside may change.
TEST_P(PartitionExample, ArrangesAndReturnsPivotIndex) {
  const Partitioner& partitioner = std::get<0>(GetParam());
  const Example& ex = std::get<1>(GetParam());
  Guarded guarded(ex.input);

  const std::size_t got = partitioner.partition(guarded.array(), Guarded::first, guarded.end());

  EXPECT_EQ(got, Guarded::first + ex.pivotIndex);
  EXPECT_EQ(guarded.contents(), ex.arranged);
  EXPECT_EQ(guarded.guardsChanged(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Examples, PartitionExample,
                         ::testing::Combine(::testing::ValuesIn(kPartitioners),
                                            ::testing::ValuesIn(kExamples)),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

class PartitionArrangement : public ::testing::TestWithParam<Partitioner> {};

// Every length up to 100, against the textbook scheme, covers whatever tail a tuned loop leaves,
// over few and many values.
TEST_P(PartitionArrangement, MatchesTextbookLomuto) {
  const Partitioner& partitioner = GetParam();
  for (long spread : {1L, 3L, 300L, LONG_MAX}) {
    for (std::size_t n = 1; n <= 100; ++n) {
      std::vector<long> v = uniform(n, -spread, spread);
      std::vector<long> expected = v;
      const std::size_t expectedIndex = lomuto(expected, 0, n);
      EXPECT_EQ(partitioner.partition(v.data(), 0, n), expectedIndex)
          << "n=" << n << " spread=" << spread;
      EXPECT_EQ(v, expected) << "n=" << n << " spread=" << spread;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Partitioners, PartitionArrangement, ::testing::ValuesIn(kPartitioners),
                         [](const auto& info) { return info.param.name; });

TEST(Permuter, ExchangesTwoElementsAndLeavesOneInPlace) {
  std::vector<long> v = {1, 2, 3};
  sortbench::permuter(v.data(), 0, 2);
  EXPECT_EQ(v, (std::vector<long>{3, 2, 1}));
  sortbench::permuter(v.data(), 1, 1);
  EXPECT_EQ(v, (std::vector<long>{3, 2, 1}));
}

}  // namespace
