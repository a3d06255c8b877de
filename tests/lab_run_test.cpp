// The counted run of a registered sort, as the tools make it: its counts, and every way a sort
// can go wrong caught and named in one line, with the first wrong position.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <new>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sortbench/lab.hpp>

#include "run.hpp"

namespace {

using sortbench::lab::Fault;

const std::vector<long> kInput = {5, 3, 8, 3, 1, 3};

const sortbench::lab::Entry& sortNamed(const char* name) {
  const sortbench::lab::Entry* sort = sortbench::lab::findSort(name);
  if (sort == nullptr) {
    throw std::logic_error(std::string("no lab sort ") + name + " in the test");
  }
  return *sort;
}

// What count() says of the sort called name over kInput; empty when it says nothing.
std::string fault(const char* name) {
  try {
    sortbench::lab::count(sortNamed(name), kInput.data(), kInput.size());
  } catch (const Fault& e) {
    return e.what();
  }
  return "";
}

struct Wrong {
  const char* sort;
  std::string says;
};

void PrintTo(const Wrong& c, std::ostream* os) { *os << c.sort; }

const Wrong kWrong[] = {
    {"leaves_two_exchanged", "left its array out of order at position 1: 3 after 8"},
    {"loses_the_last",
     "lost or invented an element: position 5 holds 5 where its input "
     "sorted holds 8"},
    {"reads_unwritten_scratch",
     "lost or invented an element: position 0 holds 0 where its "
     "input sorted holds 1"},
    {"reads_before_the_array", "indexed outside its array of 6 elements: index -1"},
    {"writes_past_the_array", "indexed outside its array of 6 elements: index 6"},
    {"overruns_its_scratch", "indexed outside its scratch row 1 of 6 elements: index 6"},
    {"keeps_a_static_buffer",
     "touched an element outside its array, its scratch rows and the stack"},
    {"exchanges_past_the_array", "indexed outside its array of 6 elements: index 11"},
    {"swallows_the_stop", "indexed outside its array of 6 elements: index 7"},
    {"strays_then_runs_out", "indexed outside its array of 6 elements: index 8"},
    {"strays_then_throws", "indexed outside its array of 6 elements: index 6"},
    {"throws_a_runtime_error", "threw: no pivot to be had"},
    {"throws_an_int", "threw something that is not a std::exception"},
};

class WrongSort : public ::testing::TestWithParam<Wrong> {};

TEST_P(WrongSort, IsCaughtAndNamedInOneLine) {
  const Wrong& c = GetParam();
  EXPECT_EQ(fault(c.sort), "lab sort '" + std::string(c.sort) + "' " + c.says);
}

INSTANTIATE_TEST_SUITE_P(Lab, WrongSort, ::testing::ValuesIn(kWrong),
                         [](const auto& info) { return std::string(info.param.sort); });

TEST(CountedRun, GivesTheCountsAndTheSortedArray) {
  std::vector<long> after;
  const sortbench::lab::Counts c = sortbench::lab::count(sortNamed("exchange_sort"), kInput.data(),
                                                         kInput.size(), nullptr, &after);
  EXPECT_EQ(after, (std::vector<long>{1, 3, 3, 3, 5, 8}));
  // 5 3 8 3 1 3 holds 9 inversions, one exchange each, and each of the 5 keys compares once
  // more unless it reaches index 0, as the first 3 and the 1 do.
  EXPECT_EQ(c.exchanges, 9u);
  EXPECT_EQ(c.comparisons, 9u + 5u - 2u);
  EXPECT_EQ(c.writes + c.scratchIn + c.scratchOut + c.localCopies + c.allocations, 0u);
}

TEST(CountedRun, TakesAnEmptyArray) {
  const sortbench::lab::Counts c = sortbench::lab::count(sortNamed("exchange_sort"), nullptr, 0);
  EXPECT_EQ(c.comparisons, 0u);
}

// A recorder's Stop, a step limit say, ends the run and leaves count() as it is.
TEST(CountedRun, LetsARecordersStopThrough) {
  class StopAtTheThird : public sortbench::lab::Recorder {
   public:
    void compare(const sortbench::lab::Operand&, const sortbench::lab::Operand&,
                 sortbench::lab::Relation, bool) override {
      if (++seen_ == 3) {
        throw sortbench::lab::Stop("three comparisons");
      }
    }

   private:
    int seen_ = 0;
  } recorder;
  EXPECT_THROW(
      sortbench::lab::count(sortNamed("exchange_sort"), kInput.data(), kInput.size(), &recorder),
      sortbench::lab::Stop);
}

// Memory running out is no fault of the sort's: it comes out as it went in, for the program
// to say so, and leaves the next run to count from nothing.
TEST(CountedRun, LetsMemoryExhaustionThrough) {
  EXPECT_THROW(sortbench::lab::count(sortNamed("runs_out_of_memory"), kInput.data(), kInput.size()),
               std::bad_alloc);
  EXPECT_EQ(fault("exchange_sort"), "");
}

// Runs in one process are apart: a stray, or an exhaustion, of one is not held against the
// next, whose counts start from zero.
TEST(CountedRun, EachRunIsJudgedAlone) {
  const sortbench::lab::Entry& good = sortNamed("exchange_sort");
  const sortbench::lab::Counts first = sortbench::lab::count(good, kInput.data(), kInput.size());
  for (const char* wrong : {"writes_past_the_array", "overruns_its_scratch", "swallows_the_stop"}) {
    EXPECT_NE(fault(wrong), "") << wrong;
    std::vector<long> after;
    sortbench::lab::Counts again;
    EXPECT_NO_THROW(again =
                        sortbench::lab::count(good, kInput.data(), kInput.size(), nullptr, &after))
        << "after " << wrong;
    EXPECT_EQ(after, (std::vector<long>{1, 3, 3, 3, 5, 8})) << "after " << wrong;
    EXPECT_EQ(again.comparisons, first.comparisons) << "after " << wrong;
    EXPECT_EQ(again.exchanges, first.exchanges) << "after " << wrong;
    EXPECT_EQ(again.allocations + again.scratchPeak, 0u) << "after " << wrong;
  }
}

TEST(Registry, HoldsTheSortsInTheOrderOfTheirNames) {
  std::vector<std::string> names;
  const auto& all = sortbench::lab::registered();
  std::transform(all.begin(), all.end(), std::back_inserter(names),
                 [](const sortbench::lab::Entry& e) { return std::string(e.name); });
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // The wrong sorts, the good one, the one that exchanges by std::swap, the one that inserts
  // through a key, and the one that runs out of memory.
  EXPECT_EQ(names.size(), std::size(kWrong) + 4);
  EXPECT_EQ(sortbench::lab::findSort("quicksort"), nullptr);
}

// The hint follows the exchanges made through a local, as std::swap(a, b) makes them, and no
// other copies through locals.
TEST(CountedRun, HintsAtStdSwapOnlyForExchangesThroughALocal) {
  sortbench::lab::Counts c;
  c.localCopies = 3;
  c.writes = 9;
  EXPECT_EQ(sortbench::lab::exchangeHint("s", c), "");
  c.swapShaped = 1;
  EXPECT_EQ(
      sortbench::lab::exchangeHint("s", c).rfind("lab sort 's' made 1 exchange through a local", 0),
      0u);
  c.swapShaped = 2;
  c.exchanges = 5;
  EXPECT_EQ(sortbench::lab::exchangeHint("s", c).rfind(
                "lab sort 's' made 2 exchanges through a local", 0),
            0u);
}

struct Refused {
  const char* name;
  const char* why;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << '\'' << c.name << '\''; }

// What registerSort refuses, each before main in a program: one line, the program's own name
// first, then the name and why, and the program ends with status 1.
const Refused kRefused[] = {
    {"", "a name is lower case letters, digits and _, from a letter"},
    {"9lives", "a name is lower case letters, digits and _, from a letter"},
    {"_hidden", "a name is lower case letters, digits and _, from a letter"},
    {"Shell", "a name is lower case letters, digits and _, from a letter"},
    {"shell-sort", "a name is lower case letters, digits and _, from a letter"},
    {"insertion", "the library's sorts have that name"},
    {"quicksort", "the library's sorts have that name"},
    {"merge", "the library's sorts have that name"},
    {"exchange_sort", "a sort is already registered so"},
};

class Refusal : public ::testing::TestWithParam<Refused> {};

TEST_P(Refusal, EndsTheProgramInOneLineNamingIt) {
  const Refused& c = GetParam();
  const sortbench::lab::Entry& any = sortNamed("exchange_sort");
  const std::string line =
      std::string("^lab_run_test: cannot register the lab sort '") + c.name + "': " + c.why + "\n$";
  EXPECT_EXIT(sortbench::lab::registerSort({c.name, any.plain, any.counted}),
              ::testing::ExitedWithCode(1), line);
}

INSTANTIATE_TEST_SUITE_P(Registry, Refusal, ::testing::ValuesIn(kRefused));

// A name is refused for what it is, not for being near a refused one.
TEST(Registry, TakesANewWellFormedName) {
  const sortbench::lab::Entry& any = sortNamed("exchange_sort");
  EXPECT_EXIT(
      {
        sortbench::lab::registerSort({"merge2_x", any.plain, any.counted});
        std::exit(sortbench::lab::findSort("merge2_x") != nullptr ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
