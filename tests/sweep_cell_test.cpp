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
std::vector<long> vus;

void trierEnNotant(long* A, std::size_t n) {
  vus.push_back(A[0]);
  std::sort(A, A + n);
}

// Arrays of n elements, array i holding -i first and then ascending values, so that the first
// element names the array and a sort has work to do.
std::vector<std::vector<long>> tableaux(std::size_t k, std::size_t n) {
  std::vector<std::vector<long>> t(k, std::vector<long>(n));
  for (std::size_t i = 0; i < k; ++i) {
    for (std::size_t j = 1; j < n; ++j) {
      t[i][j] = static_cast<long>(j);
    }
    t[i][0] = -static_cast<long>(i);
  }
  return t;
}

struct Tour {
  std::string name;
  std::size_t arrays;
  std::size_t size;
  std::size_t perStretch;  // small arrays go several to a stretch of 4096 elements
};

void PrintTo(const Tour& c, std::ostream* os) { *os << c.name; }

const Tour kTours[] = {
    {"OneArray", 1, 1000, 1},
    {"OneElementEach", 5, 1, 5},
    {"FourToAStretch", 8, 1024, 4},
    {"LastStretchPartial", 7, 1024, 4},
    {"ThreeToAStretchOfTen", 10, 1365, 3},
    {"OneToAStretch", 3, 5000, 1},
};

class Repetitions : public ::testing::TestWithParam<Tour> {};

TEST_P(Repetitions, SortEveryArrayOnceEachInTurn) {
  const Tour& tour = GetParam();
  vus.clear();
  const sweep::StopRule rule{1e-9, 4, 1e3};
  const sweep::Timing m =
      sweep::timeSort(trierEnNotant, "test", tableaux(tour.arrays, tour.size), rule);
  ASSERT_EQ(m.seconds.size(), 4U);
  EXPECT_EQ(m.perStretch, tour.perStretch);
  std::vector<long> attendu;
  for (std::size_t r = 0; r < m.seconds.size(); ++r) {
    for (std::size_t i = 0; i < tour.arrays; ++i) {
      attendu.push_back(-static_cast<long>(i));
    }
  }
  EXPECT_EQ(vus, attendu);
  // Each repetition's figure is its time per sort.
  double somme = 0;
  for (const double s : m.seconds) {
    EXPECT_GT(s, 0);
    somme += s * static_cast<double>(tour.arrays);
  }
  EXPECT_DOUBLE_EQ(somme, m.total);
}

INSTANTIATE_TEST_SUITE_P(Tours, Repetitions, ::testing::ValuesIn(kTours),
                         [](const auto& info) { return info.param.name; });

struct Arret {
  std::string name;
  sweep::StopRule rule;
  std::size_t repetitions;
};

void PrintTo(const Arret& c, std::ostream* os) { *os << c.name; }

// Every sort here takes far less than a second and more than nothing.
const Arret kArrets[] = {
    {"MinimumRepetitions", {1e-9, 6, 1e3}, 6},
    {"OneWhenEnoughAlready", {1e-9, 1000, 1e-9}, 1},
    {"OneAtLeast", {1e-9, 1, 1e3}, 1},
};

class Stop : public ::testing::TestWithParam<Arret> {};

TEST_P(Stop, TakesTheRepetitionsTheRuleAsks) {
  const Arret& arret = GetParam();
  vus.clear();
  const sweep::Timing m = sweep::timeSort(trierEnNotant, "test", tableaux(2, 64), arret.rule);
  EXPECT_EQ(m.seconds.size(), arret.repetitions);
  EXPECT_GE(m.total, arret.rule.minTime);
}

INSTANTIATE_TEST_SUITE_P(Rules, Stop, ::testing::ValuesIn(kArrets),
                         [](const auto& info) { return info.param.name; });

void rienFaire(long*, std::size_t) {}
void mettreAZero(long* A, std::size_t n) { std::fill(A, A + n, 0); }
void oublierLeDernier(long* A, std::size_t n) { std::sort(A, A + n - 1); }

struct Faux {
  std::string name;
  sweep::SortRoutine sort;
};

void PrintTo(const Faux& c, std::ostream* os) { *os << c.name; }

const Faux kFaux[] = {
    {"LeavesItAsItIs", rienFaire},
    {"ChangesTheValues", mettreAZero},
    {"LeavesTheLastOut", oublierLeDernier},
};

class WrongSort : public ::testing::TestWithParam<Faux> {};

TEST_P(WrongSort, IsCaught) {
  // Descending, with the smallest last: each wrong sort leaves it out of order or changed.
  std::vector<std::vector<long>> t = {{5, 4, 3, 2, 1, 0}, {9, 8, 7, -1}};
  t.back().resize(6, -2);
  EXPECT_THROW(sweep::timeSort(GetParam().sort, "test", t, {1e-9, 2, 1e3}), common::CheckError);
}

INSTANTIATE_TEST_SUITE_P(Sorts, WrongSort, ::testing::ValuesIn(kFaux),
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
