// The sweep's timing loop: which arrays each repetition sorts and in what stretches, what a timed
// stretch holds, when it stops, that a wrong sort is caught, the quantiles it reports and the
// clock's cost it names; the memory a cell holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <ostream>
#include <ratio>
#include <string>
#include <utility>
#include <vector>

#include "common/check.hpp"
#include "timer.hpp"

// The bytes held through operator new, now and at most since the last reset, for the memory a
// cell holds. Each block carries its size in front; kept out of line, where the compiler would
// otherwise take the header's reads for reads outside the block.
namespace {
std::size_t liveBytes = 0;
std::size_t peakBytes = 0;
constexpr std::size_t kHeader = alignof(std::max_align_t);
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t n) {
  auto* const block = static_cast<unsigned char*>(std::malloc(n + kHeader));
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  *reinterpret_cast<std::size_t*>(block) = n;
  liveBytes += n;
  peakBytes = std::max(peakBytes, liveBytes);
  return block + kHeader;
}
void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept {
  if (p != nullptr) {
    auto* const block = static_cast<unsigned char*>(p) - kHeader;
    liveBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
  }
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

// The first element of every array the recording sort was handed, in order.
std::vector<long> seen;

void sortNoting(long* A, std::size_t n) {
  seen.push_back(A[0]);
  std::sort(A, A + n);
}

// Arrays of n elements, array i holding -i first and then ascending values, so that the first
// element names the array and a sort has work to do.
std::vector<std::vector<long>> numberedArrays(std::size_t k, std::size_t n) {
  std::vector<std::vector<long>> t(k, std::vector<long>(n));
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 1; j < n; ++j) {
      t[i][j] = static_cast<long>(j);
    }
    t[i][0] = -static_cast<long>(i);
  }
  return t;
}

struct Round {
  std::string name;
  std::size_t arrays;
  std::size_t n;
  std::size_t perStretch;  // small arrays go several to a stretch of 4096 elements
};

void PrintTo(const Round& c, std::ostream* os) { *os << c.name; }

const Round kRounds[] = {
    {"OneArray", 1, 1000, 1},
    {"OneElementEach", 5, 1, 5},
    {"FourToAStretch", 8, 1024, 4},
    {"LastStretchPartial", 7, 1024, 4},
    {"ThreeToAStretchOfTen", 10, 1365, 3},
    {"OneToAStretch", 3, 5000, 1},
};

class Repetitions : public ::testing::TestWithParam<Round> {};

TEST_P(Repetitions, SortEveryArrayOnceEachInTurn) {
  const Round& round = GetParam();
  seen.clear();
  const sweep::StopRule rule{1e-9, 4, 1e3};
  const sweep::Timing m =
      sweep::timeSort(sortNoting, "test", numberedArrays(round.arrays, round.n), rule);
  ASSERT_EQ(m.seconds.size(), 4U);
  EXPECT_EQ(m.perStretch, round.perStretch);
  std::vector<long> expected;
  for (std::size_t r = 0; r < m.seconds.size(); ++r) {
    for (std::size_t i = 0; i < round.arrays; ++i) {
      expected.push_back(-static_cast<long>(i));
    }
  }
  EXPECT_EQ(seen, expected);
  // Each repetition's figure is its time per sort.
  double sum = 0;
  for (const double s : m.seconds) {
    EXPECT_GT(s, 0);
    sum += s * static_cast<double>(round.arrays);
  }
  EXPECT_DOUBLE_EQ(sum, m.total);
}

INSTANTIATE_TEST_SUITE_P(Rounds, Repetitions, ::testing::ValuesIn(kRounds),
                         [](const auto& info) { return info.param.name; });

// A clock that the test drives: each read moves it on by the next of its steps, in turn, after
// calling the test's hook with the read's number, from 0, which sees what the read comes after.
struct ScriptedClock {
  using rep = std::int64_t;
  using period = std::nano;
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<ScriptedClock>;
  static constexpr bool is_steady = true;

  static inline std::vector<rep> steps;
  static inline std::function<void(std::size_t read)> hook;
  static inline std::size_t reads = 0;
  static inline rep at = 0;

  static time_point now() {
    if (hook) {
      hook(reads);
    }
    at += steps[reads % steps.size()];
    ++reads;
    return time_point(duration(at));
  }

  static void start(std::vector<rep> s, std::function<void(std::size_t)> h = {}) {
    steps = std::move(s);
    hook = std::move(h);
    reads = 0;
    at = 0;
  }
};

// The array the sort was last handed: the start of the work area.
const long* workArea = nullptr;

void sortNotingWhere(long* A, std::size_t n) {
  workArea = A;
  std::sort(A, A + n);
}

TEST(TimedStretch, HoldsTheSortsAloneNotTheCopies) {
  // Three arrays of 5,000 elements, one to a stretch, each descending from a first element of
  // its own: a fresh copy starts with its largest element, a sorted one with its smallest.
  std::vector<std::vector<long>> arrays(3, std::vector<long>(5000));
  for (std::size_t i = 0; i < arrays.size(); ++i) {
    for (std::size_t j = 0; j < arrays[i].size(); ++j) {
      arrays[i][j] = static_cast<long>((i + 1) * 100'000 - j);
    }
  }
  std::vector<long> atStart;
  workArea = nullptr;
  // Even reads start a stretch; the work area is known from the first sort on.
  ScriptedClock::start({1}, [&](std::size_t read) {
    if (read % 2 == 0 && workArea != nullptr) {
      atStart.push_back(*workArea);
    }
  });
  const sweep::Timing m =
      sweep::timeSort<ScriptedClock>(sortNotingWhere, "test", arrays, {1e-9, 2, 1e3});
  ASSERT_EQ(m.seconds.size(), 2U);
  // Each stretch from the second on starts on the fresh copy of the array it sorts.
  std::vector<long> expected;
  for (std::size_t stretch = 1; stretch < 6; ++stretch) {
    expected.push_back(arrays[stretch % 3][0]);
  }
  EXPECT_EQ(atStart, expected);
  // One nanosecond a stretch, three stretches a repetition of three sorts.
  EXPECT_DOUBLE_EQ(m.seconds[0], 1e-9);
  EXPECT_DOUBLE_EQ(m.total, 6e-9);
}

TEST(ClockCost, IsTheMedianOfThePairsNotTheLeast) {
  // Pairs of reads 1, 2 or 9 ns apart in turn, 100 ns between pairs: the median is 2 ns.
  ScriptedClock::start({100, 1, 100, 2, 100, 9});
  EXPECT_DOUBLE_EQ(sweep::clockCost<ScriptedClock>(), 2e-9);
}

TEST(Figures, AreTheQuantilesTheyAreNamedFor) {
  const sweep::Figures f = sweep::figures({5, 1, 4, 2, 3});
  EXPECT_DOUBLE_EQ(f.median, 3);
  EXPECT_DOUBLE_EQ(f.fastest, 1);
  EXPECT_DOUBLE_EQ(f.lowerQuartile, 2);
  EXPECT_DOUBLE_EQ(f.upperQuartile, 4);
  EXPECT_DOUBLE_EQ(f.slowest, 5);
}

struct StopCase {
  std::string name;
  sweep::StopRule rule;
  std::size_t repetitions;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

// Every sort here takes far less than a second and more than nothing.
const StopCase kStops[] = {
    {"MinimumRepetitions", {1e-9, 6, 1e3}, 6},
    {"OneWhenEnoughAlready", {1e-9, 1000, 1e-9}, 1},
    {"OneAtLeast", {1e-9, 1, 1e3}, 1},
};

class Stop : public ::testing::TestWithParam<StopCase> {};

TEST_P(Stop, TakesTheRepetitionsTheRuleAsks) {
  const StopCase& stop = GetParam();
  seen.clear();
  const sweep::Timing m = sweep::timeSort(sortNoting, "test", numberedArrays(2, 64), stop.rule);
  EXPECT_EQ(m.seconds.size(), stop.repetitions);
  EXPECT_GE(m.total, stop.rule.minTime);
}

INSTANTIATE_TEST_SUITE_P(Rules, Stop, ::testing::ValuesIn(kStops),
                         [](const auto& info) { return info.param.name; });

void doNothing(long*, std::size_t) {}
void zeroAll(long* A, std::size_t n) { std::fill(A, A + n, 0); }
void skipTheLast(long* A, std::size_t n) { std::sort(A, A + n - 1); }

struct WrongCase {
  std::string name;
  sweep::SortRoutine sort;
};

void PrintTo(const WrongCase& c, std::ostream* os) { *os << c.name; }

const WrongCase kWrongSorts[] = {
    {"LeavesItAsItIs", doNothing},
    {"ChangesTheValues", zeroAll},
    {"LeavesTheLastOut", skipTheLast},
};

class WrongSort : public ::testing::TestWithParam<WrongCase> {};

TEST_P(WrongSort, IsCaught) {
  // Descending, with the smallest last: each wrong sort leaves it out of order or changed.
  std::vector<std::vector<long>> t = {{5, 4, 3, 2, 1, 0}, {9, 8, 7, -1}};
  t.back().resize(6, -2);
  EXPECT_THROW(sweep::timeSort(GetParam().sort, "test", t, {1e-9, 2, 1e3}), common::CheckError);
}

INSTANTIATE_TEST_SUITE_P(Sorts, WrongSort, ::testing::ValuesIn(kWrongSorts),
                         [](const auto& info) { return info.param.name; });

struct Quantile {
  std::string name;
  std::vector<double> values;
  double q;
  double expected;
};

void PrintTo(const Quantile& c, std::ostream* os) { *os << c.name; }

const Quantile kQuantiles[] = {
    {"One", {7}, 0.5, 7},
    {"MedianOfTwo", {2, 1}, 0.5, 1.5},
    {"MedianOfThree", {3, 9, 1}, 0.5, 3},
    {"LowerQuartile", {4, 1, 3, 2}, 0.25, 1.75},
    {"UpperQuartile", {4, 1, 3, 2}, 0.75, 3.25},
    {"Least", {4, 1, 3}, 0, 1},
    {"Most", {4, 1, 3}, 1, 4},
};

class Quantiles : public ::testing::TestWithParam<Quantile> {};

TEST_P(Quantiles, InterpolateBetweenOrderStatistics) {
  const Quantile& c = GetParam();
  EXPECT_DOUBLE_EQ(sweep::quantile(c.values, c.q), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Values, Quantiles, ::testing::ValuesIn(kQuantiles),
                         [](const auto& info) { return info.param.name; });

// A sort holding a buffer of n elements while it works, as the library's merge sort does at its
// last merge.
void sortWithABuffer(long* A, std::size_t n) {
  // Held while the sort runs, never read.
  // cppcheck-suppress unreadVariable
  const std::vector<long> buffer(A, A + n);
  std::sort(A, A + n);
}

struct Cell {
  std::size_t n;
  std::size_t k;
};

// What the arrays and timeSort take at their peak is what cellBytes says, give or take the
// arrays' handles and the repetitions' figures.
TEST(CellBytes, AreWhatACellHoldsAtItsPeak) {
  for (const Cell c : {Cell{1000, 8}, Cell{1000, 3}, Cell{5000, 3}, Cell{1, 5}}) {
    const std::size_t before = liveBytes;
    peakBytes = liveBytes;
    {
      const std::vector<std::vector<long>> arrays = numberedArrays(c.k, c.n);
      sweep::timeSort(sortWithABuffer, "buffered", arrays, {1e-9, 1, 1.0});
    }
    const std::size_t peak = peakBytes - before;
    const std::size_t bound = sweep::cellBytes(c.n, c.k);
    EXPECT_LE(bound, peak) << c.n << " x " << c.k;
    EXPECT_LE(peak, bound + 64 * c.k + 1024) << c.n << " x " << c.k;
  }
}

TEST(CellBytes, SayAllPastWhatASizeHolds) {
  EXPECT_EQ(sweep::cellBytes(100'000'000, 1'000'000), std::size_t{1'600'001'600'000'000});
  EXPECT_EQ(sweep::cellBytes(SIZE_MAX / 32, 1), SIZE_MAX / 32 * 32);
  EXPECT_EQ(sweep::cellBytes(SIZE_MAX / 32 + 1, 1), SIZE_MAX);
  EXPECT_EQ(sweep::cellBytes(SIZE_MAX, 1'000'000), SIZE_MAX);
}

}  // namespace
