// The counting program run as a user runs it: its argument errors, its failures and its table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "counts_run.hpp"

namespace {

std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct BadArgs {
  std::string name;
  std::vector<std::string> args;
  std::string mentions;  // what the one line must name
};

void PrintTo(const BadArgs& c, std::ostream* os) { *os << c.name; }

const BadArgs kBadArgs[] = {
    {"ValuesZero", {"--values", "0"}, "--values"},
    // rand() draws no more than RAND_MAX, 2^31 - 1 with glibc.
    {"ValuesBeyondRand", {"--values", "2147483649"}, "2147483648"},
    {"NegativeSize", {"--size", "-5"}, "--size"},
    {"NegativeSeed", {"--seed=-1"}, "--seed"},
    {"NonNumericSize", {"--size", "many"}, "--size"},
    {"SizeWithUnit", {"--size", "10k"}, "--size"},
    {"SignedSize", {"--size", "+5"}, "--size"},
    {"EmptyValue", {"--values="}, "--values"},
    {"SizeBeyond64Bits", {"--size", "18446744073709551616"}, "--size"},
    {"SeedBeyond32Bits", {"--seed", "4294967296"}, "--seed"},
    {"ValuesBeyondLong", {"--values", "9223372036854775808"}, "--values"},
    // rand() gives at most RAND_MAX + 1 remainders, so no more values.
    {"ValuesAboveRandMax", {"--values", "2147483649"}, "2147483648"},
    {"ValuesFarAboveRandMax",
     {"--seed", "5", "--size", "100000", "--values", "9223372036854775807"},
     "2147483648"},
    {"UnknownOption", {"--fast"}, "unknown option '--fast'"},
    {"UnknownShortOption", {"-x"}, "unknown option '-x'"},
    {"StrayWord", {"--json", "extra"}, "unexpected argument 'extra'"},
    {"StrayNumber", {"1000"}, "unexpected argument '1000'"},
    {"MissingValue", {"--json", "--size"}, "--size"},
    {"BadAfterGood", {"--size", "10", "--seed", "x"}, "--seed"},
    // As sortbench-trace refuses it, in one list or across two.
    {"LabSortTwice", {"--lab", "lomuto,hoare,lomuto"}, "--lab: sort 'lomuto' named twice"},
    {"LabSortAgain", {"--lab", "hoare", "--lab=hoare"}, "--lab: sort 'hoare' named twice"},
    {"ModelOnlyWithLab", {"--model-only", "--lab", "hoare"}, "--model-only: a lab sort"},
    {"ModelOnlyWithAdversary", {"--adversary", "--lab", "hoare", "--model-only"}, "--model-only"},
};

class CountsArguments : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CountsArguments, RefusedWithOneLineAndStatus2) {
  const BadArgs& bad = GetParam();
  const Result r = runCounts(bad.args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("sortbench-counts: ", 0), 0u) << r.err;
  EXPECT_EQ(lineCount(r.err), 1u) << r.err;
  EXPECT_EQ(r.err.back(), '\n');
  EXPECT_NE(r.err.find(bad.mentions), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Argv, CountsArguments, ::testing::ValuesIn(kBadArgs),
                         [](const auto& info) { return info.param.name; });

TEST(CountsProgram, HelpPrintsUsageOnStandardOutput) {
  for (const char* help : {"--help", "-h"}) {
    const Result r = runCounts({help});
    EXPECT_EQ(r.status, 0) << help;
    EXPECT_EQ(r.out.rfind("usage: sortbench-counts ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--insertion"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "") << help;
  }
}

// The most values rand() can draw is a setting like any other.
TEST(CountsProgram, RunsWithAsManyValuesAsRandCanDraw) {
  const Result r = runCounts({"--seed", "5", "--size", "1000", "--values", "2147483648"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("seed 5, size 1,000, values 2,147,483,648\n", 0), 0u) << r.out;
}

// 2^62 elements overflow the byte count; 2^60 fit it but no address space.
class CountsMemory : public ::testing::TestWithParam<const char*> {};

TEST_P(CountsMemory, ReportsExhaustionAndFails) {
  const Result r = runCounts({"--size", GetParam()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer's allocator warns on standard error before it gives back the null pointer.
  EXPECT_TRUE(r.err.ends_with("sortbench-counts: memory exhausted\n")) << r.err;
#else
  EXPECT_EQ(r.err, "sortbench-counts: memory exhausted\n");
#endif
}

INSTANTIATE_TEST_SUITE_P(Sizes, CountsMemory,
                         ::testing::Values("4611686018427387904", "1152921504606846976"));

TEST(CountsProgram, ReportsAFailedWrite) {
  const Result r = runCounts({"--size", "10"}, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string("sortbench-counts: write error: ") + std::strerror(ENOSPC) + "\n");
}

struct Row {
  const char* phase;
  const char* count;
  const char* kind;
};

// The table's rows after its header: each count's figures, the first on the count's own row.
const Row kRows[] = {
    {"insertion", "fill", "exact"},
    {"quicksort", "comparisons", "expected"},
    {"quicksort", "exchanges", "expected"},
    {"quicksort", "partitions", "expected"},
    {"quicksort", "partition_depth", "at least"},
    {"quicksort", "stack_depth", "at most"},
    {"merge", "comparisons", "expected"},
    {"", "", "at least"},
    {"", "", "at most"},
    {"merge", "merges", "exact"},
    {"merge", "allocations", "exact"},
    {"merge", "copies", "exact"},
};

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Checks one row of the table: its phase and count, its figure's kind, and the ratio for an
// expected or exact figure, the bound's verdict for the others.
void expectRow(const std::string& line, const Row& row) {
  char prefix[40];
  std::snprintf(prefix, sizeof prefix, "%-10s %-16s ", row.phase, row.count);
  EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
  EXPECT_NE(line.find(std::string(" ") + row.kind + " "), std::string::npos) << line;
  const std::string last = line.substr(line.find_last_of(' ') + 1);
  if (std::string(row.kind).starts_with("at ")) {
    EXPECT_EQ(last, "within") << line;
  } else {
    EXPECT_TRUE(last == "-" || (last.size() == 6 && last[1] == '.')) << line;
  }
  EXPECT_LE(line.size(), 80u) << line;
}

TEST(CountsProgram, TableGivesEachFigureItsKind) {
  const Result r = runCounts({"--seed", "7", "--size", "1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = split(r.out);
  ASSERT_EQ(lines.size(), 2 + std::size(kRows)) << r.out;
  EXPECT_EQ(lines[0], "seed 7, size 1,000, values 300");
  EXPECT_EQ(lines[1].rfind("phase      count  ", 0), 0u) << lines[1];
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    expectRow(lines[2 + i], kRows[i]);
  }
}

// Every count the table can print is defined in the help, by its phase and name.
TEST(CountsProgram, HelpDefinesEveryCount) {
  const Result r = runCounts({"--help"});
  std::vector<Row> rows(std::begin(kRows), std::end(kRows));
  rows.push_back({"insertion", "comparisons", ""});
  rows.push_back({"insertion", "shifts", ""});
  for (const Row& row : rows) {
    if (*row.phase != '\0') {
      EXPECT_NE(r.out.find(std::string("\n  ") + row.phase + " " + row.count), std::string::npos)
          << row.phase << " " << row.count;
    }
  }
  EXPECT_NE(r.out.find("2 for 2 elements"), std::string::npos) << r.out;
}

TEST(CountsProgram, InsertionAddsItsSortsRowsAfterTheFill) {
  const Result r = runCounts({"--seed", "7", "--size", "1000", "--insertion"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = split(r.out);
  ASSERT_EQ(lines.size(), 4 + std::size(kRows)) << r.out;
  expectRow(lines[2], kRows[0]);
  expectRow(lines[3], {"insertion", "comparisons", "expected"});
  expectRow(lines[4], {"insertion", "shifts", "expected"});
  expectRow(lines[5], kRows[1]);
}

// The model's figures alone: the run named, then every row of a run's table with no count and
// no ratio, in a fraction of the time a run of that size would take.
TEST(CountsProgram, ModelOnlyTableHasNoCountAndNoRatio) {
  const Result r = runCounts({"--seed", "7", "--size", "1000", "--model-only"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = split(r.out);
  ASSERT_EQ(lines.size(), 2 + std::size(kRows)) << r.out;
  EXPECT_EQ(lines[0], "the model's figures alone, seed 7, size 1,000, values 300");
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%-10s %-16s %15s ", kRows[i].phase, kRows[i].count,
                  *kRows[i].phase != '\0' ? "-" : "");
    EXPECT_EQ(lines[2 + i].rfind(prefix, 0), 0u) << lines[2 + i];
    EXPECT_EQ(lines[2 + i].substr(lines[2 + i].find_last_of(' ') + 1), "-") << lines[2 + i];
  }
  // Quadratic to run: 2 * 10^12 comparisons, where the figures come at once.
  const Result big =
      runCounts({"--seed", "1", "--size", "2000000", "--values", "1", "--json", "--model-only"});
  ASSERT_EQ(big.status, 0) << big.err;
  EXPECT_NE(big.out.find("\"comparisons\": {\"exact\": 1999999000000}"), std::string::npos)
      << big.out;
}

// A count equal to its bound is within it: the rows of runs where the bounds are met exactly.
struct BoundCase {
  std::string name;
  std::vector<std::string> args;
  std::vector<std::string> rows;  // each found whole in the table
};

void PrintTo(const BoundCase& c, std::ostream* os) { *os << c.name; }

const BoundCase kBoundCases[] = {
    {"TwoElements",
     {"--seed", "1", "--size", "2"},
     {"quicksort  stack_depth                    2 at most                  2   within",
      "merge      comparisons                    1 expected               1.0   1.0000",
      "                                            at least                 1   within",
      "                                            at most                  1   within"}},
    // At 1 value the figures are exact, the depths' too.
    {"OneValue",
     {"--seed", "1", "--size", "10", "--values", "1"},
     {"quicksort  partition_depth                9 exact                    9   1.0000",
      "quicksort  stack_depth                    2 exact                    2   1.0000"}},
};

class CountsBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(CountsBounds, AreMetAtEquality) {
  const BoundCase& c = GetParam();
  const Result r = runCounts(c.args);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = split(r.out);
  for (const std::string& row : c.rows) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end()) << row << "\n" << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, CountsBounds, ::testing::ValuesIn(kBoundCases),
                         [](const auto& info) { return info.param.name; });

// A lab sort's name longer than the phases' widens the first column for every row alike: each
// row's count starts where the header's does, and every row ends where the header ends.
TEST(CountsProgram, ALongLabNameWidensTheFirstColumnForEveryRow) {
  const Result r = runCounts({"--seed", "1", "--size", "10", "--lab", "one_buffer_merge,lomuto"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = split(r.out);
  ASSERT_GT(lines.size(), 2u) << r.out;
  const std::string& header = lines[1];
  ASSERT_EQ(header.rfind("phase            count ", 0), 0u) << header;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), header.size()) << lines[i];
    if (lines[i][0] != ' ') {
      EXPECT_EQ(lines[i].find_first_not_of(' ', lines[i].find(' ')), header.find("count"))
          << lines[i];
    }
  }
}

}  // namespace
