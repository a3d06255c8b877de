// What sortbench-counts expects of a lab sort before its run, and the progress it shows of it:
// the fit through two pilots, the estimate against the comparisons the sort then makes, and the
// display fed by the counted run's comparisons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/draws.hpp"
#include "lab_estimate.hpp"
#include "progress.hpp"
#include "run.hpp"
#include "session.hpp"

namespace {

using common::Sort;
using counts::estimateLab;
using counts::extrapolate;
using counts::Pilot;

const sortbench::lab::Entry& sortNamed(const char* name) {
  const sortbench::lab::Entry* sort = sortbench::lab::findSort(name);
  if (sort == nullptr) {
    throw std::logic_error(std::string("no lab sort ") + name + " in the test");
  }
  return *sort;
}

double nLog2n(double n) { return n * std::log2(n); }

// Counts that are a n^2 + b n log2 n come out exact; the fit takes the three largest pilots.
TEST(LabEstimate, FitsTheSquareAndTheLogarithmicTerm) {
  const auto c = [](double n) { return 0.25 * n * n + 3 * nLog2n(n); };
  std::vector<Pilot> pilots = {{1'024, 7, 0}};
  for (const double n : {4'096.0, 8'192.0, 16'384.0}) {
    // cppcheck-suppress useStlAlgorithm
    pilots.push_back({n, c(n), 0});
  }
  EXPECT_NEAR(extrapolate(pilots, 2e6) / c(2e6), 1, 1e-9);
  // A linear sort is taken for n log2 n: above, never below.
  const double linear = extrapolate({{1'024, 5 * 1'024.0, 0}, {2'048, 5 * 2'048.0, 0}}, 2e6);
  EXPECT_GT(linear, 5 * 2e6);
  EXPECT_LT(linear, 5 * nLog2n(2e6) / std::log2(1'024));
  // Growing faster than its square between the pilots: the square alone, between the square
  // through the one and through the other.
  const double steep = extrapolate({{1'000, 1e6, 0}, {2'000, 8e6, 0}}, 4'000);
  EXPECT_GT(steep, 1e6 * 16);
  EXPECT_LT(steep, 8e6 * 4);
}

// A clock that stands still: the pilots end by their comparisons alone, as a Release build's
// do, however slow the build under test.
double stillClock() { return 0; }

// An insertion sort through exchanges makes one comparison for each inversion and about one
// more for each element: at 2,000,000 elements of 300 values, n (n - 1) / 4 (1 - 1 / 300).
TEST(LabEstimate, ExpectsAQuadraticSortsComparisonsAtTheProgramsSize) {
  constexpr double n = 2e6;
  const counts::LabEstimate e =
      estimateLab(sortNamed("exchange_sort"), Sort::quicksort, 2'000'000, 300, stillClock);
  EXPECT_EQ(e.name, "exchange_sort");
  EXPECT_NEAR(e.comparisons / (n * (n - 1) / 4 * (1 - 1.0 / 300)), 1, 0.01);
}

// The time is the pilots' pace: some, and within reason.
TEST(LabEstimate, TimesThePilots) {
  const counts::LabEstimate e =
      estimateLab(sortNamed("exchange_sort"), Sort::quicksort, 8'192, 300);
  EXPECT_GT(e.nsPerComparison, 0);
  EXPECT_LT(e.nsPerComparison, 1e4);
}

// Lomuto's partition peels each run of equal values: n^2 / 2V and about 2 n ln n besides. At
// 200,000 elements the estimate keeps within 5 % of what the sort then counts there, on the
// run's own draws.
TEST(LabEstimate, KeepsToWhatLomutoCountsOnTheRunsOwnArray) {
  constexpr std::size_t n = 200'000;
  const sortbench::lab::Entry& lomuto = sortNamed("lomuto");
  const counts::LabEstimate e = estimateLab(lomuto, Sort::quicksort, n, 300, stillClock);
  const std::vector<long> A = common::phaseArray(Sort::quicksort, 7, n, 300);
  const auto made = static_cast<double>(sortbench::lab::count(lomuto, A.data(), n).comparisons);
  EXPECT_NEAR(e.comparisons / made, 1, 0.05) << e.comparisons << " against " << made;
}

// Too small to need one, or on a sort that goes wrong in its pilots: nothing expected.
TEST(LabEstimate, ExpectsNothingOfASmallRunOrOfAWrongSort) {
  EXPECT_EQ(estimateLab(sortNamed("exchange_sort"), Sort::quicksort, 8'191, 300).comparisons, 0);
  EXPECT_GT(estimateLab(sortNamed("exchange_sort"), Sort::quicksort, 8'192, 300).comparisons, 0);
  const counts::LabEstimate wrong =
      estimateLab(sortNamed("writes_past_the_array"), Sort::quicksort, 100'000, 300);
  EXPECT_EQ(wrong.comparisons, 0);
  EXPECT_EQ(wrong.seconds(), 0);
}

double now = 0;

std::string written(std::FILE* out) {
  std::fflush(out);
  std::string text;
  std::rewind(out);
  for (int c; (c = std::fgetc(out)) != EOF;) {
    text += static_cast<char>(c);
  }
  return text;
}

// A lab sort's counted run reports its comparisons to the display while it is the sort under
// way, and to nothing once it ends; the line names the lab sort and its share of them.
TEST(LabDisplay, ShowsTheLabSortUnderWayFromItsComparisons) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  const std::vector<long> A = common::phaseArray(Sort::quicksort, 3, 10'000, 300);
  counts::Estimate e;
  e.lab = {{"lomuto", 1e9, 1}, {"exchange_sort", 2.5e7, 1}};
  {
    counts::Progress display(e, A.size(), out, [] { return now += 1; });
    display.startLab(1);
    EXPECT_EQ(written(out), "\rsortbench-counts: exchange_sort, 0 % done");
    // 2.5e7 expected, about what the run makes: every drawing names it, and gives its share.
    sortbench::lab::count(sortNamed("exchange_sort"), A.data(), A.size());
    const std::string text = written(out);
    EXPECT_GT(text.size(), 40 * std::string("\rsortbench-counts: exchange_sort, 0 % done").size())
        << text;
    EXPECT_NE(text.find("\rsortbench-counts: exchange_sort, 50 % done"), std::string::npos);
    EXPECT_EQ(text.find("lomuto"), std::string::npos);
    display.finish();
  }
  const std::size_t before = written(out).size();
  sortbench::lab::count(sortNamed("exchange_sort"), A.data(), A.size());
  EXPECT_EQ(written(out).size(), before) << "drawn after the display ended";
  std::fclose(out);
}

}  // namespace
