// What sortbench-counts expects of a run before it starts, and the progress line it draws: the
// quicksort's expected comparisons against the model's figure for real draws, the line that
// announces a run, and the display's drawing, throttling and hooks, under a clock of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <sortbench/tris.hpp>

#include "common/draws.hpp"
#include "counters.hpp"
#include "distribution.hpp"
#include "estimate.hpp"
#include "model.hpp"
#include "progress.hpp"

namespace {

using counts::announcement;
using counts::Estimate;
using counts::estimateRun;
using counts::expectedQuicksortComparisons;
using counts::humanDuration;
using counts::kNsPerInsertionComparison;
using counts::kNsPerQuicksortComparison;
using counts::Progress;

using common::Sort;

struct Grid {
  std::size_t n;
  long values;
  double tolerance;  // relative, against the model's figure for the values drawn
};

void PrintTo(const Grid& g, std::ostream* os) { *os << g.n << " of " << g.values; }

// One value is exact; the furthest off is near as many values as elements, where each value's
// count scatters most about n / V.
const Grid kGrid[] = {
    {100'000, 1, 1e-12},       {1'000, 1, 1e-12},           {1'000, 3, 0.01},
    {100'000, 3, 0.001},       {1'000, 300, 0.02},          {100'000, 300, 0.001},
    {1'000, 1'000, 0.05},      {10'000, 10'000, 0.05},      {100'000, 100'000, 0.05},
    {10'000, 1'000'000, 0.01}, {100'000, 2147483648, 0.01}, {1'000, 2147483648, 0.01},
};

class QuicksortEstimate : public ::testing::TestWithParam<Grid> {};

TEST_P(QuicksortEstimate, KeepsToTheModelOfTheValuesDrawn) {
  const Grid& g = GetParam();
  double model = 0;
  constexpr unsigned kSeeds = 3;
  for (unsigned seed = 1; seed <= kSeeds; ++seed) {
    std::vector<long> A = common::phaseArray(Sort::quicksort, seed, g.n, g.values);
    std::sort(A.begin(), A.end());
    model += model::quicksort(A.data(), A.size()).comparisons / kSeeds;
  }
  const model::Distribution dist(static_cast<std::uint64_t>(g.values));
  const double estimate = expectedQuicksortComparisons(g.n, dist, g.values);
  EXPECT_NEAR(estimate / model, 1, g.tolerance) << estimate << " against " << model;
}

INSTANTIATE_TEST_SUITE_P(Draws, QuicksortEstimate, ::testing::ValuesIn(kGrid));

TEST(Estimate, TakesTheModelsMergeAndInsertionFiguresAndTheInsertionOnlyWhenAsked) {
  const model::Distribution dist(300);
  const Estimate without = estimateRun(50'000, 300, false);
  const Estimate with = estimateRun(50'000, 300, true);
  EXPECT_EQ(without.insertion, 0);
  EXPECT_EQ(with.insertion, model::insertion(50'000, dist).comparisons);
  EXPECT_EQ(with.merge, model::merge(50'000, dist).comparisons);
  EXPECT_EQ(with.quicksort, without.quicksort);
  EXPECT_GT(with.seconds(), without.seconds());
}

TEST(Estimate, NothingToSortCostsNothing) {
  for (const std::size_t n : {0, 1}) {
    const Estimate e = estimateRun(n, 300, true);
    EXPECT_EQ(e.seconds(), 0) << n;
  }
}

struct DurationCase {
  double seconds;
  const char* text;
};

TEST(Estimate, DurationsReadAsSecondsMinutesOrHours) {
  const DurationCase kDurations[] = {
      {0.4, "0 s"},         {40, "40 s"},         {89.4, "89 s"},      {90, "2 minutes"},
      {1000, "17 minutes"}, {5399, "90 minutes"}, {5400, "1.5 hours"}, {36000, "10.0 hours"}};
  for (const DurationCase& d : kDurations) {
    EXPECT_EQ(humanDuration(d.seconds), d.text) << d.seconds;
  }
}

struct Announcement {
  std::string name;
  Estimate e;
  std::string names;  // the part in parentheses
};

void PrintTo(const Announcement& a, std::ostream* os) { *os << a.name; }

// Only the sorts that make a tenth of the time or more are named.
const Announcement kAnnouncements[] = {
    {"QuicksortAlone", {0, 2e12, 3.9e7, {}}, " (2.0e12 quicksort comparisons expected)"},
    {"InsertionAlone", {1e12, 6.7e9, 3.9e7, {}}, " (1.0e12 insertion comparisons expected)"},
    {"Both",
     {1e12, 2e12, 3.9e7, {}},
     " (1.0e12 insertion and 2.0e12 quicksort comparisons expected)"},
    {"RoundsUpToTheNextPower", {0, 9.96e10, 0, {}}, " (1.0e11 quicksort comparisons expected)"},
    {"MergeOfManyElements",
     {0, 5.2e10, 2.5e9, {}},
     " (5.2e10 quicksort and 2.5e9 merge comparisons expected)"},
    // A lab sort is named as the library's are, by its name, when it takes a tenth or more.
    {"LabSortBesideTheQuicksort",
     {0, 2e12, 3.9e7, {{"lomuto", 2e12, 0.9}, {"hoare", 5.6e7, 1.7}}},
     " (2.0e12 quicksort and 2.0e12 lomuto comparisons expected)"},
    {"LabSortAlone",
     {0, 6.7e9, 3.9e7, {{"hoare", 5.6e7, 1.7}, {"exchange_sort", 1e12, 1.1}}},
     " (1.0e12 exchange_sort comparisons expected)"},
};

class AnnounceLine : public ::testing::TestWithParam<Announcement> {};

TEST_P(AnnounceLine, GivesTheTimeAndTheSortsThatTakeIt) {
  const Announcement& a = GetParam();
  EXPECT_EQ(announcement(a.e),
            "this run should take about " + humanDuration(a.e.seconds()) + a.names);
}

INSTANTIATE_TEST_SUITE_P(Runs, AnnounceLine, ::testing::ValuesIn(kAnnouncements),
                         [](const auto& info) { return info.param.name; });

TEST(Estimate, AnnouncesALessThanASecondRunWithoutAFigure) {
  EXPECT_EQ(announcement(Estimate{}), "this run should take less than a second");
}

// The display under a clock the test moves, writing into a file the test reads back.
class Display : public ::testing::Test {
 protected:
  static double now;
  static double clock() { return now; }

  void SetUp() override {
    now = 100;
    out_ = std::tmpfile();
    ASSERT_NE(out_, nullptr);
  }
  void TearDown() override { std::fclose(out_); }

  std::string written() const {
    std::fflush(out_);
    std::string text;
    std::rewind(out_);
    for (int c; (c = std::fgetc(out_)) != EOF;) {
      text += static_cast<char>(c);
    }
    return text;
  }

  // The lines drawn so far, each one after its carriage return.
  std::vector<std::string> drawings() const {
    std::vector<std::string> out;
    const std::string text = written();
    for (std::size_t at = text.find('\r'); at != std::string::npos;) {
      const std::size_t next = text.find('\r', at + 1);
      out.push_back(text.substr(at + 1, next == std::string::npos ? next : next - at - 1));
      at = next;
    }
    return out;
  }

  std::FILE* out_ = nullptr;
  // 1e9 quicksort comparisons, about half a second of the run's time; the insertion sort of
  // 1,000 keys the same.
  const Estimate estimate_{1e9 * kNsPerQuicksortComparison / kNsPerInsertionComparison, 1e9, 0, {}};
};

double Display::now = 0;

TEST_F(Display, DrawsEachSortAtOnceThenAtMostTwiceASecond) {
  Progress a(estimate_, 1000, out_, clock);
  a.start(Sort::quicksort);
  ASSERT_EQ(drawings().size(), 1u);
  EXPECT_EQ(drawings()[0], "sortbench-counts: quicksort, 0 % done");
  now += 0.4;
  for (double done = 0; done < 5e8; done += 1e6) {
    a.point(done);
  }
  EXPECT_EQ(drawings().size(), 1u) << "drawn again before half a second";
  now += 0.2;
  a.point(5e8);
  ASSERT_EQ(drawings().size(), 2u);
  // Half the quicksort, after the insertion sort: three quarters of the run in 0.6 s leave
  // less than a second, which is not worth a figure.
  EXPECT_EQ(drawings()[1], "sortbench-counts: quicksort, 50 % done");
  a.start(Sort::merge);
  EXPECT_EQ(drawings().size(), 3u);
  EXPECT_EQ(written().find('\n'), std::string::npos);
}

TEST_F(Display, GivesTheTimeLeftAtThePaceSoFar) {
  Progress a(estimate_, 1000, out_, clock);
  a.start(Sort::insertion);
  // 900 keys of 1,000 placed in 20 s: 81 % of the insertion sort, 40.5 % of the run.
  now += 20;
  a.point(900.0 * 900.0);
  ASSERT_EQ(drawings().size(), 2u);
  EXPECT_EQ(drawings()[1], "sortbench-counts: insertion, 81 % done; about 29 s left");
}

TEST_F(Display, NeverShowsASortDoneBeforeItEnds) {
  Progress a(estimate_, 1000, out_, clock);
  a.start(Sort::quicksort);
  now += 1;
  a.point(1.2e9);
  EXPECT_EQ(drawings().back().rfind("sortbench-counts: quicksort, 99 % done", 0), 0u);
}

TEST_F(Display, EndsWithOneNewlineAndBlanksWhatALongerLineLeft) {
  {
    Progress a(estimate_, 1000, out_, clock);
    a.start(Sort::insertion);
    now += 20;
    a.point(900.0 * 900.0);
    now += 200;
    a.finish();
  }
  const std::string text = written();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
  EXPECT_EQ(text.back(), '\n');
  const std::vector<std::string> d = drawings();
  ASSERT_EQ(d.size(), 3u);
  EXPECT_EQ(d[2].size(), d[1].size() + 1) << "the blanks and the newline";
  EXPECT_EQ(d[2].rfind("sortbench-counts: done in 4 minutes ", 0), 0u) << d[2];
}

TEST_F(Display, AFailureEndsTheLineOnlyWhenOneIsDrawn) {
  {
    Progress a(estimate_, 1000, out_, clock);
    a.interrupt();
  }
  EXPECT_EQ(written(), "");
  Progress a(estimate_, 1000, out_, clock);
  a.start(Sort::quicksort);
  a.interrupt();
  EXPECT_EQ(written(), "\rsortbench-counts: quicksort, 0 % done\n");
}

// The counting hooks report to the display of the sort under way, and to nothing once it ends:
// the observer, which the partitions read at every exchange, only during the insertion sort.
TEST_F(Display, HooksReportTheSortUnderWay) {
  namespace hooks = sortbench::hooks;
  std::vector<long> v(1000);
  for (std::size_t k = 0; k < v.size(); ++k) {
    v[k] = static_cast<long>((k * 7919) % 1000);
  }
  const Estimate e = estimateRun(v.size(), 1000, true);
  Progress a(e, v.size(), out_, [] { return now += 1; });
  a.start(Sort::insertion);
  EXPECT_NE(hooks::observer, nullptr);
  EXPECT_EQ(instrumented::progress, nullptr);
  std::vector<long> w = v;
  instrumented::reset();
  sortbench::triInsertion(w.data(), w.size());
  const std::size_t insertion = drawings().size();
  EXPECT_GT(insertion, 10u);
  a.start(Sort::quicksort);
  EXPECT_EQ(hooks::observer, nullptr);
  EXPECT_NE(instrumented::progress, nullptr);
  instrumented::reset();
  sortbench::triRapide(v.data(), v.size());
  EXPECT_GT(drawings().size(), insertion + 10);
  for (const std::string& d : drawings()) {
    EXPECT_TRUE(d.starts_with("sortbench-counts: insertion, ") ||
                d.starts_with("sortbench-counts: quicksort, "))
        << d;
  }
  a.finish();
  EXPECT_EQ(hooks::observer, nullptr);
  EXPECT_EQ(instrumented::progress, nullptr);
}

}  // namespace
