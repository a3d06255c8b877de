// The programs that take lab sorts by name, run as a user runs them, with the tests' wrong sorts
// built in: each wrong sort refused in one line naming it and the first wrong position, status
// 1; a name no sort has, status 2; a good sort counted on the very array its phase sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "child.hpp"
#include "common/draws.hpp"
#include "run.hpp"

namespace {

struct Result {
  // No case here expects -1, so a Result that was never filled in cannot pass for a finished run.
  int status = -1;
  std::string out;
  std::string err;
};

Result run(const char* program, const std::vector<std::string>& args) {
  Child child(program, args);
  Result r;
  // finish() comes before out() and err(), so both texts are read only after the call that yields
  // the status.
  r.status = child.finish();
  r.out = child.out();
  r.err = child.err();
  return r;
}

struct Refusal {
  std::string name;
  const char* program;
  std::vector<std::string> args;
  int status;
  std::string says;  // the one line, less the program's name in front
};

// GoogleTest finds this by the argument's type and prints the case's name where it would otherwise
// dump the struct's bytes.
void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

// The paths are macros the build must define as string literals; nothing in this file gives them a
// default.
const char* const kCounts = LAB_COUNTS_EXE;
const char* const kCell = LAB_SWEEP_CELL_EXE;
// The messages expected below repeat these values, "(seed 1)" and "50 elements", so they change
// together. kHints is filled during static initialisation and reads this vector, so it must stay
// defined above kHints: objects of one file are initialised in the order they are defined.
const std::vector<std::string> kSmall = {"--seed", "1", "--size", "50"};
const std::vector<std::string> kBrief = {"--min-time", "0.001", "--min-repetitions", "1"};

// Takes a by value, so the shared constants stay as they are: join({"--lab", "x"}, kSmall) gives
// --lab x --seed 1 --size 50. Calls nest to add kBrief as well.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<Refusal> refusals() {
  // Shared by the counts' and the cell's cases. It stops at the colon because the test compares
  // only the beginning of the line; what follows the colon is left unchecked.
  const std::string outOfOrder =
      "lab sort 'leaves_two_exchanged' left its array out of order "
      "at position 1: ";
  return {
      {"CountsUnsorted", kCounts, join({"--lab", "leaves_two_exchanged"}, kSmall), 1, outOfOrder},
      {"CountsStray", kCounts, join({"--lab=writes_past_the_array"}, kSmall), 1,
       "lab sort 'writes_past_the_array' indexed outside its array of 50 elements: index 50 "
       "(seed 1)"},
      {"CountsExchangeStray", kCounts, join({"--lab", "exchanges_past_the_array"}, kSmall), 1,
       "lab sort 'exchanges_past_the_array' indexed outside its array of 50 elements: index 55 "
       "(seed 1)"},
      {"CountsOutOfMemory", kCounts, join({"--lab", "runs_out_of_memory"}, kSmall), 1,
       "memory exhausted"},
      {"CountsThrow", kCounts, join({"--lab", "exchange_sort,throws_a_runtime_error"}, kSmall), 1,
       "lab sort 'throws_a_runtime_error' threw: no pivot to be had (seed 1)"},
      {"CountsUnknownSort",
       kCounts,
       {"--lab", "exchange_sort,nosuch"},
       2,
       "--lab: no lab sort 'nosuch' in this program (built in: exchange_sort, "},
      {"CountsNoSortNamed", kCounts, {"--lab"}, 2, "--lab needs a value"},
      {"CountsUnknownPhase",
       kCounts,
       {"--lab-phase", "sideways"},
       2,
       "--lab-phase: no phase 'sideways': insertion, quicksort or merge"},
      {"CellUnsorted", kCell, join(join({"leaves_two_exchanged"}, kSmall), kBrief), 1, outOfOrder},
      {"CellThrow", kCell, join(join({"throws_a_runtime_error"}, kSmall), kBrief), 1,
       "lab sort 'throws_a_runtime_error' threw: no pivot to be had (seed 1)"},
      {"CellUnknownSort",
       kCell,
       {"nosuch"},
       2,
       "unknown sort 'nosuch': insertion, quicksort, merge or a lab sort built in"},
  };
}

class LabPrograms : public ::testing::TestWithParam<Refusal> {};

TEST_P(LabPrograms, RefuseInOneLine) {
  const Refusal& c = GetParam();
  const Result r = run(c.program, c.args);
  // A path containing "counts" gets that program's prefix and any other path the cell's, so a case
  // for a third program needs a branch of its own.
  const std::string program = std::string(c.program).find("counts") != std::string::npos
                                  ? "sortbench-counts: "
                                  : "sortbench-sweep-cell: ";
  EXPECT_EQ(r.status, c.status) << r.err;
  // Holds even when a good sort comes before the failing one, as in CountsThrow: its results must
  // not be printed.
  EXPECT_EQ(r.out, "");
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  // CountsUnknownSort relies on it: its text ends after "exchange_sort, " and leaves the rest of
  // the list open.
  EXPECT_EQ(r.err.rfind(program + c.says, 0), 0u) << r.err;
  // The prefix test would let further lines through; exactly one newline rules them out, and a
  // missing line end too.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// The names become parts of test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Lab, LabPrograms, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return info.param.name; });

// The number that follows "key": in text, after from.
std::uint64_t numberAfter(const std::string& text, const std::string& from, const char* key) {
  // If from is absent, the inner find gives npos, and a search starting there finds nothing
  // either, so one check covers both failures.
  const std::size_t at = text.find(std::string("\"") + key + "\": ", text.find(from));
  EXPECT_NE(at, std::string::npos) << from << " " << key << " in " << text;
  // The 4 counts the two quotes, the colon and the space around the key: for "comparisons" the
  // number starts 11 + 4 = 15 characters on. The 0 is returned because EXPECT_NE does not leave
  // the function.
  return at == std::string::npos ? 0 : std::stoull(text.substr(at + std::string(key).size() + 4));
}

struct PhaseCase {
  const char* phase;
  common::Sort sort;
};

void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.phase; }

class LabPhase : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(LabPhase, CountsSortThePhasesOwnArray) {
  const PhaseCase& c = GetParam();
  const Result r = run(kCounts, {"--seed", "3", "--size", "300", "--lab", "exchange_sort",
                                 "--lab-phase", c.phase, "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(std::string("\"lab_phase\": \"") + c.phase + "\""), std::string::npos);
  // The 3 and the 300 repeat --seed and --size above; if they differ, the two counts are of
  // different arrays.
  const std::vector<long> A = common::phaseArray(c.sort, 3, 300, 300);
  // The expected counts are made in this process, so exchange_sort must be built into the test as
  // well: the pointer findSort returns is used unchecked.
  const sortbench::lab::Counts expected =
      sortbench::lab::count(*sortbench::lab::findSort("exchange_sort"), A.data(), A.size());
  EXPECT_EQ(numberAfter(r.out, "\"exchange_sort\"", "comparisons"), expected.comparisons);
  EXPECT_EQ(numberAfter(r.out, "\"exchange_sort\"", "exchanges"), expected.exchanges);
}

INSTANTIATE_TEST_SUITE_P(Lab, LabPhase,
                         ::testing::Values(PhaseCase{"insertion", common::Sort::insertion},
                                           PhaseCase{"quicksort", common::Sort::quicksort},
                                           PhaseCase{"merge", common::Sort::merge}),
                         [](const auto& info) { return std::string(info.param.phase); });

// The expected list comes from this test's own registry, so the test and both programs must have
// the same lab sorts built in, listed in the same order.
TEST(LabPrograms, ListTheirLabSortsByName) {
  std::string names;
  for (const sortbench::lab::Entry& e : sortbench::lab::registered()) {
    names += std::string(e.name) + "\n";
  }
  for (const char* program : {kCounts, kCell}) {
    const Result r = run(program, {"--lab-sorts"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, names) << program;
  }
}

struct Hint {
  std::string name;
  const char* program;
  std::vector<std::string> args;
  std::string says;  // on standard error, all of it; empty for nothing
};

void PrintTo(const Hint& c, std::ostream* os) { *os << c.name; }

const char* const kTrace = LAB_TRACE_EXE;
// The hint's line, for a run that made `made` exchanges through a local.
std::string stdSwapHint(const char* program, int made) {
  // Compared character for character with standard error. For the trace's input 3 1 2 the count is
  // 2, its inversions being (3, 1) and (3, 2).
  return std::string(program) + ": lab sort 'exchanges_by_std_swap' made " + std::to_string(made) +
         " exchanges through a local, as std::swap(a, b) makes them: each counted as a local "
         "copy and two writes; `using std::swap; swap(a, b);` counts it as one exchange\n";
}

// The inversions of the counts' array of 50 elements, seed 1: the exchanges an exchanging
// insertion sort makes, the one kCounts reports of exchange_sort.
int inversionsOfTheSmallArray() {
  // Runs while kHints is being initialised, before main and once for each entry that calls it, so
  // no test can report a failure here.
  const Result r = run(kCounts, join({"--lab", "exchange_sort", "--json"}, kSmall));
  const std::string key = "\"exchanges\": ";
  const std::size_t at = r.out.find(key, r.out.find("exchange_sort"));
  // A failed run gives -1; the expected hint then says "made -1 exchanges" and the comparison in
  // ExchangeHint fails.
  return at == std::string::npos ? -1 : std::stoi(r.out.substr(at + key.size()));
}

// A counted run with exchanges made through a local, as std::swap makes them, says how to
// count them as exchanges, in one line after what the run prints; a run without, whether it
// exchanges or copies through a key, says nothing.
const Hint kHints[] = {
    {"Counts", kCounts, join({"--lab", "exchange_sort,exchanges_by_std_swap"}, kSmall),
     stdSwapHint("sortbench-counts", inversionsOfTheSmallArray())},
    {"CountsJson", kCounts, join({"--lab", "exchanges_by_std_swap", "--json"}, kSmall),
     stdSwapHint("sortbench-counts", inversionsOfTheSmallArray())},
    {"CountsWithExchanges", kCounts, join({"--lab", "exchange_sort"}, kSmall), ""},
    {"CountsThroughAKey", kCounts, join({"--lab", "inserts_through_a_key"}, kSmall), ""},
    {"Trace", kTrace, {"exchanges_by_std_swap", "3", "1", "2"}, stdSwapHint("sortbench-trace", 2)},
    {"TraceBesideTheLibrary",
     kTrace,
     {"quicksort,exchanges_by_std_swap", "--json", "3", "1", "2"},
     stdSwapHint("sortbench-trace", 2)},
    {"TraceWithExchanges", kTrace, {"exchange_sort", "3", "1", "2"}, ""},
    {"TraceThroughAKey", kTrace, {"inserts_through_a_key", "3", "1", "2"}, ""},
};

class ExchangeHint : public ::testing::TestWithParam<Hint> {};

TEST_P(ExchangeHint, SaysHowToCountExchangesInOneLine) {
  const Hint& c = GetParam();
  const Result r = run(c.program, c.args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out, "");
  // The whole text must match, unlike the prefix test for refusals, so an empty says demands
  // silence.
  EXPECT_EQ(r.err, c.says);
}

INSTANTIATE_TEST_SUITE_P(Lab, ExchangeHint, ::testing::ValuesIn(kHints),
                         [](const auto& info) { return info.param.name; });

TEST(LabPrograms, TheSweepsTimerTimesALabSort) {
  const Result r = run(kCell, join(join({"exchange_sort"}, kSmall), kBrief));
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the opening is compared, since measured times differ from run to run.
  EXPECT_EQ(r.out.rfind("{\"sort\": \"exchange_sort\", \"seed\": 1, ", 0), 0u) << r.out;
}

}  // namespace
