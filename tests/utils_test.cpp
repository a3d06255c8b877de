// listeAlea against the draws it is given, and affichertab's exact output.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "utils.hpp"

namespace {

// Hands out a fixed sequence of draws and counts how many were taken.
struct Draws {
  std::vector<int> values;
  std::size_t taken = 0;
  int operator()() { return values.at(taken++); }
};

TEST(ListeAlea, StoresTheNegatedRemainderOfEachDrawInIndexOrder) {
  Draws draws{{0, 1, 299, 300, 301, RAND_MAX}};
  std::vector<long> T(draws.values.size(), 7);
  listeAlea(T.data(), T.size(), 300, draws);
  EXPECT_EQ(T, (std::vector<long>{0, -1, -299, 0, -1, -(RAND_MAX % 300L)}));
  EXPECT_EQ(draws.taken, T.size());
}

TEST(ListeAlea, ModulusOneGivesZeros) {
  Draws draws{{5, 17, RAND_MAX}};
  std::vector<long> T(3, 7);
  listeAlea(T.data(), T.size(), 1, draws);
  EXPECT_EQ(T, (std::vector<long>{0, 0, 0}));
}

TEST(ListeAlea, ZeroLengthDrawsNothingAndWritesNothing) {
  Draws draws{{}};
  long sentinel = 7;
  listeAlea(&sentinel, 0, 300, draws);
  EXPECT_EQ(draws.taken, 0u);
  EXPECT_EQ(sentinel, 7);
}

// The program's fill takes one rand() per element from the seeded sequence.
TEST(ListeAlea, DrawsFromRandOncePerElement) {
  std::vector<long> T(1000);
  std::srand(12345);
  listeAlea(T.data(), T.size(), 300);
  const int next = std::rand();

  std::srand(12345);
  for (long x : T) {
    EXPECT_EQ(x, -(std::rand() % 300L));
  }
  EXPECT_EQ(std::rand(), next);
}

struct Display {
  std::string name;
  std::vector<long> T;
  int s;
  std::string line;
};

void PrintTo(const Display& c, std::ostream* os) { *os << c.name; }

const Display kDisplays[] = {
    {"Three", {4, -7, 0}, 3, "[ 4 , -7 , 0 ]\n"},
    {"One", {5}, 1, "[ 5 ]\n"},
    {"PrefixOnly", {1, 2, 3}, 2, "[ 1 , 2 ]\n"},
    {"Extremes", {LONG_MIN, LONG_MAX}, 2, "[ -9223372036854775808 , 9223372036854775807 ]\n"},
    {"ZeroCount", {}, 0, "[ ]\n"},
    {"NegativeCount", {}, -3, "[ ]\n"},
};

class AffichertabTest : public ::testing::TestWithParam<Display> {};

// An empty T has no element to read: a display that touched one would fail under ASan.
TEST_P(AffichertabTest, PrintsOneBracketedLine) {
  const Display& d = GetParam();
  ::testing::internal::CaptureStdout();
  affichertab(d.T.data(), d.s);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), d.line);
}

INSTANTIATE_TEST_SUITE_P(Displays, AffichertabTest, ::testing::ValuesIn(kDisplays),
                         [](const auto& info) { return info.param.name; });

}  // namespace
