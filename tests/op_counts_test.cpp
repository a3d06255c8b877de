// The counting build's hooks, routine by routine: each operation they report must be one the
// routine made, as a textbook version of it counts for itself. A routine that skips an
// exchange, or stops comparing early, differs here even when it leaves a sorted result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sortbench/tris.hpp>

#include "counters.hpp"
#include "lomuto.hpp"
#include "shapes.hpp"
#include "textbook.hpp"

namespace {

using instrumented::counters;
using Pair = std::pair<std::size_t, std::size_t>;

// Writes down what the hooks report, beside counting.
class Log : public sortbench::hooks::Observer {
 public:
  std::vector<Pair> exchanges;
  std::vector<Pair> partitions;  // (middle, depth)
  std::string sides;             // L or R for each comparison of run heads
  std::vector<Pair> insertions;  // (from, to)

  void exchange(const long*, std::size_t i, std::size_t j) override {
    exchanges.emplace_back(i, j);
  }
  void partition(const long*, std::size_t, std::size_t, std::size_t middle,
                 std::uint64_t depth) override {
    partitions.emplace_back(middle, depth);
  }
  void take(bool tookLeft) override { sides += tookLeft ? 'L' : 'R'; }
  void insertion(const long*, std::size_t i, std::size_t j) override {
    insertions.emplace_back(i, j);
  }
};

// Fresh counts and an observer for each test, taken away after it.
class Hooks : public ::testing::Test {
 protected:
  void SetUp() override {
    instrumented::reset();
    sortbench::hooks::observer = &log_;
  }
  void TearDown() override { sortbench::hooks::observer = nullptr; }
  Log log_;
};

// The shapes small enough for the quadratic oracles.
std::vector<Shape> smallShapes() {
  std::vector<Shape> out;
  std::copy_if(shapes().begin(), shapes().end(), std::back_inserter(out),
               [](const Shape& s) { return s.n <= 1001; });
  out.push_back({"Worked", 6, [](std::size_t) { return std::vector<long>{5, 3, 8, 3, 1, 3}; }});
  out.push_back({"Random", 500, [](std::size_t n) { return uniform(n, -1000, 1000); }});
  return out;
}

class RoutineCounts : public Hooks, public ::testing::WithParamInterface<Shape> {
 protected:
  std::vector<long> input() const { return GetParam().make(GetParam().n); }
};

// The whole range, and an inner range with elements on both sides left alone.
std::vector<Pair> ranges(std::size_t n) {
  std::vector<Pair> out;
  if (n >= 1) {
    out.emplace_back(0, n);
  }
  if (n >= 4) {
    out.emplace_back(n / 4, n - n / 4);
  }
  return out;
}

TEST_P(RoutineCounts, PartitionMakesTheTextbookComparisonsAndExchanges) {
  for (const auto& [first, size] : ranges(GetParam().n)) {
    std::vector<long> v = input();
    std::vector<long> expected = v;
    LomutoCounts want;
    const std::size_t middle = lomuto(expected, first, size, &want);
    instrumented::reset();
    log_.exchanges.clear();
    EXPECT_EQ(sortbench::partition(v.data(), first, size), middle);
    EXPECT_EQ(v, expected);
    EXPECT_EQ(counters.quicksort.comparisons, want.comparisons) << "[" << first << ", " << size;
    EXPECT_EQ(counters.quicksort.exchanges, want.exchanges) << "[" << first << ", " << size;
    EXPECT_EQ(log_.exchanges, want.each) << "[" << first << ", " << size;
  }
}

// A plain recursive quicksort of the textbook partitions: the library's order of finishing the
// two sides differs, but not the partitions it makes.
void plainQuicksort(std::vector<long>& A, std::size_t first, std::size_t size, LomutoCounts& c,
                    std::uint64_t& partitions) {
  if (first + 1 >= size) {
    return;
  }
  const std::size_t middle = lomuto(A, first, size, &c);
  ++partitions;
  plainQuicksort(A, first, middle, c, partitions);
  plainQuicksort(A, middle + 1, size, c, partitions);
}

TEST_P(RoutineCounts, QuicksortMakesThePlainRecursionsOperations) {
  std::vector<long> v = input();
  std::vector<long> expected = v;
  LomutoCounts want;
  std::uint64_t partitions = 0;
  plainQuicksort(expected, 0, expected.size(), want, partitions);
  sortbench::triRapide(v.data(), v.size());
  EXPECT_EQ(v, expected);
  EXPECT_EQ(counters.quicksort.comparisons, want.comparisons);
  EXPECT_EQ(counters.quicksort.exchanges, want.exchanges);
  EXPECT_EQ(counters.quicksort.partitions, partitions);
  EXPECT_EQ(log_.exchanges.size(), want.exchanges);
}

// Equal elements cannot be told apart in the result, but the side each comparison took can:
// short merges and long ones choose their heads in different loops, and both must take the
// right head on ties.
TEST_P(RoutineCounts, FusionComparesAndTakesTheSidesOfTheTextbookMerge) {
  const std::size_t n = GetParam().n;
  for (const std::size_t middle : {n / 2, n / 3, n - n / 5}) {
    std::vector<long> v = input();
    std::sort(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(middle));
    std::sort(v.begin() + static_cast<std::ptrdiff_t>(middle), v.end());
    std::vector<long> expected = v;
    std::string sides;
    const std::uint64_t comparisons = textbookMerge(expected, 0, middle, n, &sides);
    instrumented::reset();
    log_.sides.clear();
    sortbench::fusion(v.data(), 0, middle, n);
    EXPECT_EQ(v, expected);
    EXPECT_EQ(counters.merge.comparisons, comparisons) << "middle " << middle;
    EXPECT_EQ(log_.sides.size(), comparisons) << "middle " << middle;
    EXPECT_EQ(log_.sides, sides) << "middle " << middle;
    EXPECT_EQ(counters.merge.copies, n);
    EXPECT_EQ(counters.merge.allocations, 2u);
    EXPECT_EQ(counters.merge.merges, 1u);
  }
}

TEST_P(RoutineCounts, InsertionShiftsOncePerInversion) {
  std::vector<long> v = input();
  const InsertionWork want = insertionWork(v);
  std::vector<long> expected = v;
  std::stable_sort(expected.begin(), expected.end());
  sortbench::triInsertion(v.data(), v.size());
  EXPECT_EQ(v, expected);
  EXPECT_EQ(counters.insertion.comparisons, want.comparisons);
  EXPECT_EQ(counters.insertion.shifts, want.shifts);
  EXPECT_EQ(log_.insertions.size(), v.empty() ? 0 : v.size() - 1);
}

// Makes each step the hooks report on a copy of the input, and checks at each that the array
// already holds what the step made: a hook called before its routine's stores, or a merge
// reported done before the rest of a run is copied, is seen here. Keeps the first mismatch.
class Replay : public sortbench::hooks::Observer {
 public:
  explicit Replay(std::vector<long> input) : copy_(std::move(input)) {}
  std::string mismatch;  // the first step after which the array was not what it made, or empty

  void exchange(const long* A, std::size_t i, std::size_t j) override {
    std::swap(copy_[i], copy_[j]);
    checkCopy(A, std::min(i, j), std::max(i, j) + 1, "exchange");
  }
  void partition(const long* A, std::size_t first, std::size_t size, std::size_t middle,
                 std::uint64_t) override {
    checkCopy(A, first, size, "partition");
    const auto pivot = static_cast<std::ptrdiff_t>(middle);
    const bool parts = std::all_of(A + first, A + pivot, [&](long x) { return x <= A[pivot]; }) &&
                       std::all_of(A + pivot + 1, A + size, [&](long x) { return x > A[pivot]; });
    note(parts, "partition", first, size);
  }
  void mergeStart(const long* A, std::size_t first, std::size_t, std::size_t size) override {
    checkCopy(A, first, size, "merge start");
  }
  void mergeEnd(const long* A, std::size_t first, std::size_t middle, std::size_t size) override {
    textbookMerge(copy_, first, middle, size);
    checkCopy(A, first, size, "merge end");
  }
  void insertion(const long* A, std::size_t i, std::size_t j) override {
    const auto at = [&](std::size_t k) { return copy_.begin() + static_cast<std::ptrdiff_t>(k); };
    std::rotate(at(j), at(i), at(i + 1));
    checkCopy(A, j, i + 1, "insertion");
  }

 private:
  void checkCopy(const long* A, std::size_t first, std::size_t size, const char* step) {
    note(std::equal(A + first, A + size, copy_.begin() + static_cast<std::ptrdiff_t>(first)), step,
         first, size);
  }
  void note(bool ok, const char* step, std::size_t first, std::size_t size) {
    if (!ok && mismatch.empty()) {
      mismatch =
          std::string(step) + " [" + std::to_string(first) + ", " + std::to_string(size) + ")";
    }
  }
  std::vector<long> copy_;
};

TEST_P(RoutineCounts, EachHookSeesItsStepAlreadyMade) {
  using SortRoutine = void (*)(long*, std::size_t);
  const std::pair<const char*, SortRoutine> sorts[] = {{"quicksort", sortbench::triRapide},
                                                       {"merge", sortbench::triFusion},
                                                       {"insertion", sortbench::triInsertion}};
  const std::vector<long> v = input();
  for (const auto& [name, sort] : sorts) {
    Replay replay(v);
    sortbench::hooks::observer = &replay;
    std::vector<long> sorted = v;
    sort(sorted.data(), sorted.size());
    sortbench::hooks::observer = &log_;
    EXPECT_EQ(replay.mismatch, "") << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RoutineCounts, ::testing::ValuesIn(smallShapes()),
                         [](const auto& info) { return info.param.name; });

// The textbook merge sort, splitting as the library does: every merge's sides, in order.
void textbookMergeSort(std::vector<long>& A, std::size_t first, std::size_t size,
                       std::string& sides) {
  if (first + 1 >= size) {
    return;
  }
  const std::size_t middle = first + (size - first) / 2;
  textbookMergeSort(A, first, middle, sides);
  textbookMergeSort(A, middle, size, sides);
  textbookMerge(A, first, middle, size, &sides);
}

// Where the runs hold equal heads the result cannot tell the sides apart, but the hooks can:
// every merge, those of two single elements too, takes the right head on ties.
class TieShapes : public Hooks, public ::testing::WithParamInterface<Shape> {};

TEST_P(TieShapes, TriFusionTakesTheTextbookSides) {
  std::vector<long> v = GetParam().make(GetParam().n);
  std::vector<long> expected = v;
  std::string sides;
  textbookMergeSort(expected, 0, expected.size(), sides);
  sortbench::triFusion(v.data(), v.size());
  EXPECT_EQ(v, expected);
  EXPECT_EQ(log_.sides, sides);
}

const Shape kTieShapes[] = {
    {"TwoEqual", 2,
     [](std::size_t) {
       return std::vector<long>{3, 3};
     }},
    {"ThreeEqual", 3,
     [](std::size_t) {
       return std::vector<long>{3, 3, 3};
     }},
    {"AllEqual", 777, [](std::size_t n) { return std::vector<long>(n, -5); }},
    {"TwoValues", 301, [](std::size_t n) { return uniform(n, 0, 1); }},
    {"TwoValuesLong", 2048, [](std::size_t n) { return uniform(n, -1, 0); }},
};

INSTANTIATE_TEST_SUITE_P(Ties, TieShapes, ::testing::ValuesIn(kTieShapes),
                         [](const auto& info) { return info.param.name; });

// The worked examples, step by step as an observer sees them.
TEST_F(Hooks, PartitionReportsEachExchangeAndThePivotsPlace) {
  std::vector<long> v = {5, 3, 8, 3, 1, 3};
  EXPECT_EQ(sortbench::partition(v.data(), 0, v.size()), 3u);
  EXPECT_EQ(log_.exchanges, (std::vector<Pair>{{0, 1}, {1, 3}, {2, 4}, {3, 5}}));
  EXPECT_EQ(log_.partitions, (std::vector<Pair>{{3, 1}}));
}

TEST_F(Hooks, FusionReportsTheSideOfEachComparison) {
  std::vector<long> v = {1, 3, 3, 2, 3, 4};
  sortbench::fusion(v.data(), 0, 3, 6);
  // The right run's 4 is left alone, once the left run is used up.
  EXPECT_EQ(log_.sides, "LRRLL");
}

TEST_F(Hooks, InsertionReportsWhereEachKeyLands) {
  std::vector<long> v = {3, 1, 2};
  sortbench::triInsertion(v.data(), v.size());
  EXPECT_EQ(log_.insertions, (std::vector<Pair>{{1, 0}, {2, 1}}));
  EXPECT_EQ(counters.insertion.shifts, 2u);
  // 1 ran past index 0 after one comparison; 2 stopped at 1 after two.
  EXPECT_EQ(counters.insertion.comparisons, 3u);
}

TEST_F(Hooks, QuicksortGivesEachPartitionItsPlainDepth) {
  std::vector<long> v(5, 7);
  sortbench::triRapide(v.data(), v.size());
  // Each pivot lands at the end of its range, one level deeper each time.
  EXPECT_EQ(log_.partitions, (std::vector<Pair>{{4, 1}, {3, 2}, {2, 3}, {1, 4}}));
}

}  // namespace
