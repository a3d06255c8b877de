// The counting build of the routines: their counts on inputs where the cost model is exact or
// worked by hand, and the model's own figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <sortbench/tris.hpp>
#include <sortbench/utils.hpp>

#include "counters.hpp"
#include "model.hpp"
#include "shapes.hpp"

namespace {

using instrumented::counters;

// Sorts v with sort from fresh counts; returns them, after checking that v came out sorted.
const instrumented::Counters& countSort(void (*sort)(long*, std::size_t), std::vector<long> v) {
  std::vector<long> expected = v;
  std::sort(expected.begin(), expected.end());
  instrumented::reset();
  sort(v.data(), v.size());
  EXPECT_EQ(v, expected);
  return counters;
}

instrumented::QuicksortCounts countQuicksort(std::vector<long> v) {
  return countSort(sortbench::triRapide, std::move(v)).quicksort;
}

instrumented::MergeCounts countMerge(std::vector<long> v) {
  return countSort(sortbench::triFusion, std::move(v)).merge;
}

struct Input {
  std::string name;
  std::vector<long> input;
};

void PrintTo(const Input& c, std::ostream* os) { *os << c.name; }

// k equal elements, or k ascending ones, leave every pivot at the end of its range: k - 1
// partitions, one element fewer each time, nested k - 1 deep.
const Input kEqualRuns[] = {
    {"Empty", {}},
    {"One", {4}},
    {"TwoEqual", std::vector<long>(2, -1)},
    {"ThreeEqual", std::vector<long>(3, 0)},
    {"TenEqual", std::vector<long>(10, 7)},
    {"ThousandEqual", std::vector<long>(1000, -299)},
    {"TwoAscending", {1, 2}},
    {"ThousandAscending", ascending(1000)},
    {"AscendingExtremes", {LONG_MIN, -1, 0, LONG_MAX}},
};

class EqualRun : public ::testing::TestWithParam<Input> {};

TEST_P(EqualRun, CostsWhatTheModelSaysOfOneRun) {
  const Input& run = GetParam();
  const std::uint64_t k = run.input.size();
  const std::uint64_t partitions = k == 0 ? 0 : k - 1;
  const instrumented::QuicksortCounts c = countQuicksort(run.input);
  EXPECT_EQ(c.comparisons, k * partitions / 2);
  EXPECT_EQ(c.exchanges, k * partitions / 2 + partitions);
  EXPECT_EQ(c.partitions, partitions);
  EXPECT_EQ(c.partitionDepth, partitions);
}

INSTANTIATE_TEST_SUITE_P(Runs, EqualRun, ::testing::ValuesIn(kEqualRuns),
                         [](const auto& info) { return info.param.name; });

struct HandWorked {
  std::string name;
  std::vector<long> input;
  instrumented::QuicksortCounts counts;
};

void PrintTo(const HandWorked& c, std::ostream* os) { *os << c.name; }

// The worked example: [0, 6) -> 3 3 1 3 8 5 (5 comparisons, 4 exchanges); the loop recurses
// into [4, 6) (1, 1; then into the empty [4, 4), the third frame), then partitions [0, 3)
// (2, 1) and [1, 3) (1, 2), three deep.
const HandWorked kHandWorked[] = {
    {"Worked", {5, 3, 8, 3, 1, 3}, {9, 8, 4, 3, 3}},
    {"TwoDescending", {2, 1}, {1, 1, 1, 1, 2}},
    {"TwoAscending", {1, 2}, {1, 2, 1, 1, 2}},
    {"Empty", {}, {0, 0, 0, 0, 1}},
    {"One", {9}, {0, 0, 0, 0, 1}},
};

class QuicksortByHand : public ::testing::TestWithParam<HandWorked> {};

TEST_P(QuicksortByHand, CountsEveryOperation) {
  const HandWorked& sort = GetParam();
  const instrumented::QuicksortCounts c = countQuicksort(sort.input);
  const instrumented::QuicksortCounts& e = sort.counts;
  EXPECT_EQ(c.comparisons, e.comparisons);
  EXPECT_EQ(c.exchanges, e.exchanges);
  EXPECT_EQ(c.partitions, e.partitions);
  EXPECT_EQ(c.partitionDepth, e.partitionDepth);
  EXPECT_EQ(c.stackDepth, e.stackDepth);
}

INSTANTIATE_TEST_SUITE_P(Sorts, QuicksortByHand, ::testing::ValuesIn(kHandWorked),
                         [](const auto& info) { return info.param.name; });

TEST(PartitionCounts, WorkedExampleComparesFiveAndExchangesFour) {
  std::vector<long> v = {5, 3, 8, 3, 1, 3};
  instrumented::reset();
  EXPECT_EQ(sortbench::partition(v.data(), 0, v.size()), 3u);
  EXPECT_EQ(counters.quicksort.comparisons, 5u);
  EXPECT_EQ(counters.quicksort.exchanges, 4u);
  EXPECT_EQ(counters.quicksort.partitions, 1u);
  EXPECT_EQ(counters.quicksort.partitionDepth, 1u);
}

class ShapeCounts : public ::testing::TestWithParam<Shape> {};

// Every copy of a value but the last becomes a pivot with all the remaining copies in its
// range, on one path down: the runs' own work is a floor, whatever else the data holds.
TEST_P(ShapeCounts, QuicksortKeepsToTheBounds) {
  const std::vector<long> v = GetParam().make(GetParam().n);
  std::vector<long> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  const std::vector<std::uint64_t> k = model::runs(sorted.data(), sorted.size());
  const std::uint64_t equalPairs =
      std::accumulate(k.begin(), k.end(), std::uint64_t{0},
                      [](std::uint64_t s, std::uint64_t r) { return s + r * (r - 1) / 2; });
  const model::Quicksort m = model::quicksort(sorted.data(), sorted.size());
  const instrumented::QuicksortCounts c = countQuicksort(v);
  EXPECT_GE(c.comparisons, equalPairs);
  EXPECT_GE(c.exchanges, equalPairs);
  EXPECT_GE(c.partitionDepth, m.partitionDepthMin);
  // The bound floor(log2 n) + 1, which StackBound checks on its own.
  EXPECT_LE(c.stackDepth, m.stackDepthMax);
  EXPECT_GE(c.stackDepth, 1u);
}

TEST_P(ShapeCounts, MergeSortMakesExactlyTheModelsMergesAndCopies) {
  const std::vector<long> v = GetParam().make(GetParam().n);
  const model::Merge m = model::merge(v.size(), model::Distribution(300));
  const instrumented::MergeCounts c = countMerge(v);
  const std::uint64_t merges = v.empty() ? 0 : v.size() - 1;
  EXPECT_EQ(c.merges, merges);
  EXPECT_EQ(c.allocations, 2 * merges);
  EXPECT_EQ(c.copies, m.copies);
  EXPECT_GE(c.comparisons, m.comparisonsLow);
  EXPECT_LE(c.comparisons, m.comparisonsHigh);
}

const Shape kMoreShapes[] = {
    {"Random", 100'000, [](std::size_t n) { return uniform(n, LONG_MIN, LONG_MAX); }},
    {"RandomProgramData", 20'000, [](std::size_t n) { return uniform(n, -299, 0); }},
    {"Three", 3, ascending},
    {"DescendingPowerOfTwo", 4096, descending},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeCounts, ::testing::ValuesIn(shapes()),
                         [](const auto& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(More, ShapeCounts, ::testing::ValuesIn(kMoreShapes),
                         [](const auto& info) { return info.param.name; });

// With ascending input every left run is used up first, after one comparison per element.
TEST(MergeCounts, AscendingInputMeetsTheLowerBound) {
  for (std::size_t n : {2u, 3u, 1000u, 1001u, 4096u}) {
    EXPECT_EQ(countMerge(ascending(n)).comparisons,
              model::merge(n, model::Distribution(1)).comparisonsLow)
        << "n=" << n;
  }
}

struct Merge {
  std::string name;
  std::vector<long> left;
  std::vector<long> right;
  std::uint64_t comparisons;
};

void PrintTo(const Merge& c, std::ostream* os) { *os << c.name; }

const Merge kMerges[] = {
    // Left, right, right, left, left: five heads compared before the right run's 4 is left.
    {"EqualHeads", {1, 3, 3}, {2, 3, 4}, 5},
    {"OneEach", {2}, {1}, 1},
    {"LeftUsedUpFirst", {1, 2}, {3, 4, 5}, 2},
    {"RightUsedUpFirst", {4, 5, 6}, {1}, 1},
    {"EmptyLeft", {}, {1, 2}, 0},
};

class MergeSortCounts : public ::testing::TestWithParam<Merge> {};

TEST_P(MergeSortCounts, CountsComparisonsCopiesAndBuffers) {
  const Merge& c = GetParam();
  std::vector<long> v = c.left;
  v.insert(v.end(), c.right.begin(), c.right.end());
  instrumented::reset();
  sortbench::fusion(v.data(), 0, c.left.size(), v.size());
  EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  EXPECT_EQ(counters.merge.comparisons, c.comparisons);
  EXPECT_EQ(counters.merge.copies, v.size());
  EXPECT_EQ(counters.merge.merges, 1u);
  EXPECT_EQ(counters.merge.allocations, 2u);
}

INSTANTIATE_TEST_SUITE_P(Runs, MergeSortCounts, ::testing::ValuesIn(kMerges),
                         [](const auto& info) { return info.param.name; });

TEST(DrawCounts, CountsEveryElementTheCLibraryFills) {
  for (std::size_t n : {0u, 1u, 1000u}) {
    std::vector<long> T(n);
    instrumented::reset();
    sortbench::listeAlea(T.data(), n, 300);
    EXPECT_EQ(counters.drawn, n);
  }
}

TEST(DrawCounts, LeavesFillsFromOtherDrawsUncounted) {
  std::vector<long> T(10);
  instrumented::reset();
  sortbench::listeAlea(T.data(), T.size(), 300, [] { return 5; });
  EXPECT_EQ(counters.drawn, 0u);
}

TEST(Reset, ClearsCountsAndDepthState) {
  std::vector<long> v(50, 1);
  sortbench::triRapide(v.data(), v.size());
  sortbench::triFusion(v.data(), v.size());
  sortbench::listeAlea(v.data(), v.size(), 3);
  instrumented::reset();
  EXPECT_EQ(counters.quicksort.comparisons, 0u);
  EXPECT_EQ(counters.quicksort.stackDepth, 0u);
  EXPECT_EQ(counters.merge.merges, 0u);
  EXPECT_EQ(counters.drawn, 0u);
  EXPECT_EQ(counters.depth, 0u);
  EXPECT_EQ(counters.frames, 0u);
}

struct ValueCounts {
  std::string name;
  std::vector<std::uint64_t> runs;  // the counts of the values, in ascending order
  double comparisons;
  double exchanges;
  double partitions;
  std::uint64_t depthAtLeast;
};

void PrintTo(const ValueCounts& c, std::ostream* os) { *os << c.name; }

const ValueCounts kValueCounts[] = {
    {"Empty", {}, 0, 0, 0, 0},
    {"One", {1}, 0, 0, 0, 0},
    // One run of k: k(k - 1)/2 comparisons, as many exchanges and k - 1 more, k - 1 partitions.
    {"OneRunOfFour", {4}, 6, 9, 3, 3},
    // Runs 3, 2, 1: 3 + 1 equal pairs; pairs across 3*2/4 + 3*1/6 + 2*1/3; alone at the end of
    // the runs with chances 1, 1 - 3!2!/5! and 2/3.
    {"ThreeRuns",
     {3, 2, 1},
     4 + 2 * (1.5 + 0.5 + 2.0 / 3),
     (6 - (1 + 0.9 + 2.0 / 3)) + 4 + 1.5 + 0.5 + 2.0 / 3,
     6 - (1 + 0.9 + 2.0 / 3),
     2},
    // Three distinct: pairs 1/2 + 1/3 + 1/2; the middle key is alone with chance 1/2 - 1/6.
    {"ThreeDistinct",
     {1, 1, 1},
     2 * (1.0 / 2 + 1.0 / 3 + 1.0 / 2),
     (3 - (0.5 + 1.0 / 3 + 0.5)) + 1.0 / 2 + 1.0 / 3 + 1.0 / 2,
     3 - (0.5 + 1.0 / 3 + 0.5),
     0},
};

class QuicksortModel : public ::testing::TestWithParam<ValueCounts> {};

TEST_P(QuicksortModel, SumsTheTermsOfEachValueAndPair) {
  const ValueCounts& values = GetParam();
  const model::Quicksort m = model::quicksort(values.runs);
  EXPECT_NEAR(m.comparisons, values.comparisons, 1e-12);
  EXPECT_NEAR(m.exchanges, values.exchanges, 1e-12);
  EXPECT_NEAR(m.partitions, values.partitions, 1e-12);
  EXPECT_EQ(m.partitionDepthMin, values.depthAtLeast);
}

INSTANTIATE_TEST_SUITE_P(Values, QuicksortModel, ::testing::ValuesIn(kValueCounts),
                         [](const auto& info) { return info.param.name; });

TEST(StackBound, IsFloorLog2PlusOne) {
  const std::pair<std::size_t, std::uint64_t> kBounds[] = {{0, 1}, {1, 1}, {2, 2}, {3, 2},
                                                           {4, 3}, {7, 3}, {8, 4}, {2'000'000, 21}};
  for (const auto& [n, bound] : kBounds) {
    EXPECT_EQ(model::maxStackDepth(n), bound) << "n=" << n;
  }
}

struct MergeTree {
  std::size_t n;
  std::uint64_t low, high, merges, allocations, copies;
};

void PrintTo(const MergeTree& c, std::ostream* os) { *os << "n=" << c.n; }

// Worked from the splits: 3 = 1 + 2, 5 = 2 + 3, 6 = 3 + 3; at 1024 = 2^10 every level merges
// 1024 elements, and the lower bound takes half of them.
const MergeTree kMergeTrees[] = {
    {0, 0, 0, 0, 0, 0},    {1, 0, 0, 0, 0, 0},
    {2, 1, 1, 1, 2, 2},    {3, 2, 3, 2, 4, 5},
    {4, 4, 5, 3, 6, 8},    {5, 5, 8, 4, 8, 12},
    {6, 7, 11, 5, 10, 16}, {1024, 5120, 9217, 1023, 2046, 10240},
};

class MergeModel : public ::testing::TestWithParam<MergeTree> {};

TEST_P(MergeModel, SumsTheSplitTree) {
  const MergeTree& e = GetParam();
  const model::Merge m = model::merge(e.n, model::Distribution(300));
  EXPECT_EQ(m.comparisonsLow, e.low);
  EXPECT_EQ(m.comparisonsHigh, e.high);
  EXPECT_EQ(m.merges, e.merges);
  EXPECT_EQ(m.allocations, e.allocations);
  EXPECT_EQ(m.copies, e.copies);
  EXPECT_GE(m.comparisons, static_cast<double>(e.low));
  EXPECT_LE(m.comparisons, static_cast<double>(e.high));
}

// One value: every tie goes right, so each merge takes the right run whole after n2
// comparisons. Distinct values: a merge of n1 and n2 leaves a tail of n2/(n1 + 1) + n1/(n2 + 1).
TEST(MergeModel, OneValueAndDistinctValuesGiveTheirClosedForms) {
  EXPECT_DOUBLE_EQ(model::merge(2, model::Distribution(1)).comparisons, 1);
  // 5 = 2 + 3, 2 = 1 + 1, 3 = 1 + (1 + 1): n2 = 3, 1, 2 and 1.
  EXPECT_DOUBLE_EQ(model::merge(5, model::Distribution(1)).comparisons, 3 + 1 + 2 + 1);
  // 2 = 1 + 1: 2 - 1/2 - 1/2; 4 = 2 + 2: two of those, then 4 - 2/3 - 2/3.
  const model::Distribution distinct(1ul << 31, 1ul << 31);
  EXPECT_NEAR(model::merge(2, distinct).comparisons, 1, 1e-6);
  EXPECT_NEAR(model::merge(4, distinct).comparisons, 2 + 4 - 4.0 / 3, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Lengths, MergeModel, ::testing::ValuesIn(kMergeTrees));

}  // namespace
