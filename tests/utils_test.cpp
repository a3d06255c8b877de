// listeAlea against the draws it is given, and affichertab's exact output.
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sortbench/utils.hpp>

namespace {

// Hands out a fixed sequence of draws and counts how many were taken.
template <class Draw>
struct Draws {
  std::vector<Draw> values;
  std::size_t taken = 0;
  Draw operator()() { return values.at(taken++); }
};

struct Fill {
  std::string name;
  long N;
  // Fills an array with one element per draw; returns it.
  std::function<std::vector<long>(long N)> run;
  std::vector<long> expected;
};

void PrintTo(const Fill& c, std::ostream* os) { *os << c.name; }

template <class Draw>
std::function<std::vector<long>(long)> drawing(std::vector<Draw> values) {
  return [values](long N) {
    Draws<Draw> draws{values};
    std::vector<long> T(values.size(), 7);
    sortbench::listeAlea(T.data(), T.size(), N, draws);
    EXPECT_EQ(draws.taken, T.size());
    return T;
  };
}

constexpr unsigned long kTwoPow63 = 1UL << 63;

const Fill kFills[] = {
    {"RemaindersInIndexOrder",
     300,
     drawing<int>({0, 1, 299, 300, 301, RAND_MAX}),
     {0, -1, -299, 0, -1, -(RAND_MAX % 300L)}},
    {"ModulusOneGivesZeros", 1, drawing<int>({5, 17, RAND_MAX}), {0, 0, 0}},
    // Read as a long, a draw above LONG_MAX would turn negative and land above 0.
    {"UnsignedDrawsAboveLongMax",
     300,
     drawing<unsigned long>({kTwoPow63, ULONG_MAX, 299}),
     {-static_cast<long>(kTwoPow63 % 300), -static_cast<long>(ULONG_MAX % 300), -299}},
    {"UnsignedDrawWithWideModulus",
     LONG_MAX,
     drawing<unsigned long>({ULONG_MAX, kTwoPow63}),
     {-1, -1}},
};

class ListeAleaFill : public ::testing::TestWithParam<Fill> {};

TEST_P(ListeAleaFill, StoresTheNegatedRemainderOfEachDrawInIndexOrder) {
  const Fill& c = GetParam();
  EXPECT_EQ(c.run(c.N), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Draws, ListeAleaFill, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return info.param.name; });

TEST(ListeAlea, ZeroLengthDrawsNothingAndWritesNothing) {
  Draws<int> draws{{}};
  long sentinel = 7;
  sortbench::listeAlea(&sentinel, 0, 300, draws);
  EXPECT_EQ(draws.taken, 0u);
  EXPECT_EQ(sentinel, 7);
}

// The program's fill takes one rand() per element from the seeded sequence.
TEST(ListeAlea, DrawsFromRandOncePerElement) {
  std::vector<long> T(1000);
  std::srand(12345);
  sortbench::listeAlea(T.data(), T.size(), 300);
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
  sortbench::affichertab(d.T.data(), d.s);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), d.line);
}

INSTANTIATE_TEST_SUITE_P(Displays, AffichertabTest, ::testing::ValuesIn(kDisplays),
                         [](const auto& info) { return info.param.name; });

}  // namespace
