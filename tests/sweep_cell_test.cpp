// The sweep's timing loop: which arrays each repetition sorts and in what stretches, when it
// stops, that a wrong sort is caught, and the quantiles it reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "common/check.hpp"
#include "timer.hpp"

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

}  // namespace
