// Every sort against std::sort, the benchmark's baseline sorts included, over a table of input
// shapes, on whole arrays and on ranges inside guard elements that must stay untouched.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <sortbench/tris.hpp>

#include "../bench/baseline.hpp"
#include "guarded.hpp"
#include "shapes.hpp"

namespace {

// cppcheck does not follow members read through GetParam().
struct Sorter {
  std::string name;
  // cppcheck-suppress unusedStructMember
  void (*sort)(long* A, std::size_t n);
};

struct RangeSorter {
  std::string name;
  // cppcheck-suppress unusedStructMember
  void (*sort)(long* A, std::size_t first, std::size_t size);
};

void PrintTo(const Sorter& s, std::ostream* os) { *os << s.name; }
void PrintTo(const RangeSorter& s, std::ostream* os) { *os << s.name; }

// The baseline is the benchmark's yardstick: a wrong one would distort every ratio against it.
const Sorter kSorters[] = {
    {"Rapide", sortbench::triRapide},
    {"Fusion", sortbench::triFusion},
    {"Insertion", sortbench::triInsertion},
    {"BaselineRapide", bench::baseline::triRapide},
    {"BaselineFusion", bench::baseline::triFusion},
};

const RangeSorter kRangeSorters[] = {
    {"Rapide", sortbench::sousTriRapide},
    {"Fusion", sortbench::sousTriFusion},
};

// Expects the guarded data to hold input sorted, with every guard as it was.
void ExpectSortedInsideGuards(const Guarded& guarded, std::vector<long> input) {
  std::sort(input.begin(), input.end());
  EXPECT_EQ(guarded.contents(), input);
  EXPECT_EQ(guarded.guardsChanged(), 0U);
}

const auto kCaseName = [](const auto& info) {
  return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
};

class SortTest : public ::testing::TestWithParam<std::tuple<Sorter, Shape>> {};

TEST_P(SortTest, WholeArrayMatchesStdSort) {
  const auto& sorter = std::get<0>(GetParam());
  const Shape& shape = std::get<1>(GetParam());
  const std::vector<long> input = shape.make(shape.n);
  Guarded guarded(input);
  sorter.sort(guarded.data(), guarded.size());
  ExpectSortedInsideGuards(guarded, input);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SortTest,
                         ::testing::Combine(::testing::ValuesIn(kSorters),
                                            ::testing::ValuesIn(shapes())),
                         kCaseName);

class RangeSortTest : public ::testing::TestWithParam<std::tuple<RangeSorter, Shape>> {};

TEST_P(RangeSortTest, MatchesStdSortAndLeavesTheRestAlone) {
  const auto& sorter = std::get<0>(GetParam());
  const Shape& shape = std::get<1>(GetParam());
  const std::vector<long> input = shape.make(shape.n);
  Guarded guarded(input);
  sorter.sort(guarded.array(), Guarded::first, guarded.end());
  ExpectSortedInsideGuards(guarded, input);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RangeSortTest,
                         ::testing::Combine(::testing::ValuesIn(kRangeSorters),
                                            ::testing::ValuesIn(shapes())),
                         kCaseName);

// Runs f on a thread whose stack holds only a few hundred frames.
template <class F>
void OnSmallStack(F f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, std::size_t{64} * 1024), 0);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<F*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &f), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Sorted and all-equal input split off one element per partition; recursing on that side
// would nest once per element and overflow this stack.
TEST(QuicksortDepth, SortedAndEqualInputFitASmallStack) {
  const std::size_t n = 1 << 14;
  for (std::vector<long> v : {ascending(n), std::vector<long>(n, 3)}) {
    std::vector<long> expected = v;
    std::sort(expected.begin(), expected.end());
    OnSmallStack([&v] { sortbench::triRapide(v.data(), v.size()); });
    EXPECT_EQ(v, expected);
  }
}

}  // namespace
