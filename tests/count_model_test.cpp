// The cost model's expectations against the routines they describe: exactly, averaged over
// every arrangement or every draw of small inputs; over seeded runs of the program's phases at
// the sizes where its sums take their shortcuts; and the shortcuts against the plain sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <sortbench/tris.hpp>

#include "counters.hpp"
#include "distribution.hpp"
#include "model.hpp"
#include "phases.hpp"

namespace {

using counts::measure;
using counts::RunCounts;

using instrumented::counters;

void expectClose(double got, double want, double tolerance, const std::string& what) {
  EXPECT_NEAR(got, want, tolerance * std::max(1.0, std::abs(want))) << what;
}

// cppcheck does not follow members read through GetParam().
struct Multiset {
  std::string name;
  // cppcheck-suppress unusedStructMember
  std::vector<long> values;  // ascending
};

void PrintTo(const Multiset& c, std::ostream* os) { *os << c.name; }

// Lone values between runs of every length, runs side by side, and the two extremes.
const Multiset kMultisets[] = {
    {"One", {4}},
    {"TwoDistinct", {1, 2}},
    {"TwoEqual", {3, 3}},
    {"FiveEqual", {1, 1, 1, 1, 1}},
    {"EightDistinct", {1, 2, 3, 4, 5, 6, 7, 8}},
    {"LoneBetweenRuns", {1, 1, 2, 3, 3, 3, 4}},
    {"RunsSideBySide", {1, 1, 2, 2, 2, 3, 3, 4}},
    {"LoneEnds", {1, 2, 2, 2, 3, 3, 4}},
    {"LonesInARow", {1, 1, 1, 2, 3, 4, 5, 5}},
};

class QuicksortExpectation : public ::testing::TestWithParam<Multiset> {};

// Every arrangement is equally likely given the values drawn, so the mean over all of them is
// the expectation itself.
TEST_P(QuicksortExpectation, IsTheMeanOverEveryArrangement) {
  std::vector<long> v = GetParam().values;
  double comparisons = 0;
  double exchanges = 0;
  double partitions = 0;
  double arrangements = 0;
  std::uint64_t deepest = 0;
  do {
    std::vector<long> w = v;
    instrumented::reset();
    sortbench::triRapide(w.data(), w.size());
    comparisons += static_cast<double>(counters.quicksort.comparisons);
    exchanges += static_cast<double>(counters.quicksort.exchanges);
    partitions += static_cast<double>(counters.quicksort.partitions);
    deepest = std::max(deepest, counters.quicksort.stackDepth);
    const model::Quicksort m = model::quicksort(GetParam().values.data(), v.size());
    EXPECT_GE(counters.quicksort.partitionDepth, m.partitionDepthMin);
    arrangements += 1;
  } while (std::next_permutation(v.begin(), v.end()));
  const model::Quicksort m = model::quicksort(v.data(), v.size());
  expectClose(comparisons / arrangements, m.comparisons, 1e-12, "comparisons");
  expectClose(exchanges / arrangements, m.exchanges, 1e-12, "exchanges");
  expectClose(partitions / arrangements, m.partitions, 1e-12, "partitions");
  EXPECT_LE(deepest, m.stackDepthMax);
}

INSTANTIATE_TEST_SUITE_P(Values, QuicksortExpectation, ::testing::ValuesIn(kMultisets),
                         [](const auto& info) { return info.param.name; });

// All distinct, the expectation is the textbook 2(n + 1)H_n - 4n, and a random search tree of n
// keys has (n + 1) / 3 leaves.
TEST(QuicksortExpectation, DistinctValuesGiveTheTextbookFigures) {
  for (const std::uint64_t n : {2u, 10u, 2048u, 2049u, 200'000u}) {
    const std::vector<std::uint64_t> k(n, 1);
    double H = 0;
    for (std::uint64_t i = 1; i <= n; ++i) {
      H += 1 / static_cast<double>(i);
    }
    const double N = static_cast<double>(n);
    const model::Quicksort m = model::quicksort(k);
    expectClose(m.comparisons, 2 * (N + 1) * H - 4 * N, 1e-9, "comparisons n=" + std::to_string(n));
    expectClose(m.partitions, N - (N + 1) / 3, 1e-10, "partitions n=" + std::to_string(n));
    EXPECT_EQ(m.partitionDepthMin, 0u);
  }
}

// The quicksort's expected counts over the arrangements of a multiset, from the process
// itself rather than the model's chances: the pivot, the last element, is any element with equal
// chance; the partition compares the others with it, exchanges each one not greater and then
// the pivot; and each part is again a random arrangement of what it holds, since the scan keeps
// the left part in its order and moves the right one by the pattern of the comparisons alone.
// Exact where the arrangements are far too many to run, as where a! b! / (a + b)! is small.
class Process {
 public:
  struct Expected {
    double partitions = 0;
    double comparisons = 0;
    double exchanges = 0;
  };

  explicit Process(std::vector<std::uint64_t> k) : k_(std::move(k)) {}

  Expected whole() { return range(0, k_.size() - 1, k_.back()); }

 private:
  // A range of the values [lo, hi]: k_[lo], ..., k_[hi - 1] copies, and top of value hi.
  Expected range(std::size_t lo, std::size_t hi, std::uint64_t top) {
    while (top == 0) {
      if (hi == lo) {
        return {};
      }
      top = k_[--hi];
    }
    const auto key = std::make_tuple(lo, hi, top);
    if (const auto known = memo_.find(key); known != memo_.end()) {
      return known->second;
    }
    double n = static_cast<double>(top);
    for (std::size_t v = lo; v < hi; ++v) {
      n += static_cast<double>(k_[v]);
    }
    Expected e;
    if (n >= 2) {
      e = {1, n - 1, 0};
      double below = 0;  // elements of the values under the pivot's
      for (std::size_t v = lo; v <= hi; ++v) {
        const std::uint64_t copies = v == hi ? top : k_[v];
        const double chance = static_cast<double>(copies) / n;
        const Expected left = range(lo, v, copies - 1);
        const Expected right = v == hi ? Expected{} : range(v + 1, hi, top);
        e.partitions += chance * (left.partitions + right.partitions);
        e.comparisons += chance * (left.comparisons + right.comparisons);
        e.exchanges +=
            chance * (left.exchanges + right.exchanges + below + static_cast<double>(copies));
        below += static_cast<double>(copies);
      }
    }
    memo_[key] = e;
    return e;
  }

  std::vector<std::uint64_t> k_;
  std::map<std::tuple<std::size_t, std::size_t, std::uint64_t>, Expected> memo_;
};

struct ProcessCase {
  std::string name;
  // cppcheck-suppress unusedStructMember
  std::vector<std::uint64_t> k;
};

void PrintTo(const ProcessCase& c, std::ostream* os) { *os << c.name; }

// Runs whose chance that the copies of one value are all picked before those of another,
// a! b! / (a + b)!, is 4e-7 (12 and 12, beside each other or about a lone value), 7e-12 (20
// and 20 about a lone value), 8e-18 and 1e-35, the last below what a sum of chances shows; and
// two multisets that the arrangements test above runs, which tie the process to the routine.
const ProcessCase kProcessCases[] = {
    {"TwoRunsOfTwelve", {12, 12}},
    {"LoneBetweenRunsOfTwelve", {12, 1, 12}},
    {"LoneBetweenRunsOfTwenty", {4, 20, 1, 20, 2}},
    {"TwoRunsOfThirty", {30, 30}},
    {"TwoRunsOfSixty", {60, 60}},
    {"LoneBetweenRuns", {2, 1, 3, 1}},
    {"LonesInARow", {3, 1, 1, 1, 2}},
};

class QuicksortProcess : public ::testing::TestWithParam<ProcessCase> {};

TEST_P(QuicksortProcess, TheModelIsTheProcessExpectation) {
  const std::vector<std::uint64_t>& k = GetParam().k;
  const Process::Expected want = Process(k).whole();
  const model::Quicksort m = model::quicksort(k);
  expectClose(m.partitions, want.partitions, 1e-12, "partitions");
  expectClose(m.comparisons, want.comparisons, 1e-12, "comparisons");
  expectClose(m.exchanges, want.exchanges, 1e-12, "exchanges");
}

INSTANTIATE_TEST_SUITE_P(Multisets, QuicksortProcess, ::testing::ValuesIn(kProcessCases),
                         [](const auto& info) { return info.param.name; });

struct Runs {
  std::string name;
  // cppcheck-suppress unusedStructMember
  std::vector<std::uint64_t> (*make)();
};

void PrintTo(const Runs& c, std::ostream* os) { *os << c.name; }

std::vector<std::uint64_t> randomRuns(std::size_t m, std::uint64_t most, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<std::uint64_t> pick(1, most);
  std::vector<std::uint64_t> k(m);
  std::generate(k.begin(), k.end(), [&] { return pick(gen); });
  return k;
}

std::vector<std::uint64_t> longRunsAmongOnes() {
  std::vector<std::uint64_t> k(3000, 1);
  for (std::size_t i = 0; i < k.size(); i += 97) {
    k[i] = 1000 + i;
  }
  return k;
}

std::vector<std::uint64_t> hugeRunsAtTheEnds() {
  std::vector<std::uint64_t> k(2100, 2);
  k.front() = 1'000'000;
  k.back() = 3'000'000;
  return k;
}

// Runs long and short, above and below the lengths the quadrature keeps a table for.
const Runs kRuns[] = {
    {"AllOnes", [] { return std::vector<std::uint64_t>(4000, 1); }},
    {"OneToFive", [] { return randomRuns(3000, 5, 1); }},
    {"OneToFifty", [] { return randomRuns(2500, 50, 2); }},
    {"LongRunsAmongOnes", longRunsAmongOnes},
    {"HugeRunsAtTheEnds", hugeRunsAtTheEnds},
};

class PairSum : public ::testing::TestWithParam<Runs> {};

TEST_P(PairSum, QuadratureKeepsWithinOnePartInABillion) {
  const std::vector<std::uint64_t> k = GetParam().make();
  const double exact = model::pairSumExact(k);
  EXPECT_NEAR(model::pairSumByIntegral(k), exact, 1e-9 * exact);
  EXPECT_NEAR(model::pairSum(k), exact, 1e-9 * exact);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PairSum, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return info.param.name; });

TEST(PairSum, FewValuesHaveNoOrOnePair) {
  EXPECT_EQ(model::pairSumByIntegral(std::vector<std::uint64_t>{}), 0);
  EXPECT_EQ(model::pairSumByIntegral(std::vector<std::uint64_t>{7}), 0);
  // k_a k_b / (k_a + 1).
  EXPECT_NEAR(model::pairSumByIntegral(std::vector<std::uint64_t>{3, 5}), 15.0 / 4, 1e-9 * 15 / 4);
}

// The law of -(r mod V) for r uniform over [0, R): R / V draws for each value and one more for
// the top R mod V.
struct Law {
  std::string name;
  std::uint64_t values;
  std::uint64_t draws;
  std::size_t n;
};

void PrintTo(const Law& c, std::ostream* os) { *os << c.name; }

const Law kLaws[] = {
    {"OneValue", 1, 5, 6},
    {"TwoOfSeven", 2, 7, 9},
    {"ThreeOfTen", 3, 10, 8},
    {"FourUniform", 4, 8, 7},
    {"FiveOfRand", 5, model::kDraws, 6},
    {"SevenOfNine", 7, 9, 6},
};

// Every sequence of n draws, with its probability.
template <class Visit>
void everyDraw(const Law& law, Visit visit) {
  std::vector<double> p(law.values);
  for (std::uint64_t r = 0; r < law.values; ++r) {
    // Value -r.
    const std::uint64_t count = law.draws / law.values + (r < law.draws % law.values ? 1 : 0);
    p[r] = static_cast<double>(count) / static_cast<double>(law.draws);
  }
  std::vector<std::uint64_t> r(law.n, 0);
  for (;;) {
    std::vector<long> v(law.n);
    double weight = 1;
    for (std::size_t i = 0; i < law.n; ++i) {
      v[i] = -static_cast<long>(r[i]);
      weight *= p[r[i]];
    }
    visit(v, weight);
    std::size_t i = 0;
    while (i < law.n && ++r[i] == law.values) {
      r[i++] = 0;
    }
    if (i == law.n) {
      return;
    }
  }
}

class DrawExpectation : public ::testing::TestWithParam<Law> {};

TEST_P(DrawExpectation, MergeComparisonsAreTheMeanOverEveryDraw) {
  const Law& law = GetParam();
  double mean = 0;
  everyDraw(law, [&](std::vector<long> v, double weight) {
    instrumented::reset();
    sortbench::triFusion(v.data(), v.size());
    mean += weight * static_cast<double>(counters.merge.comparisons);
  });
  const model::Distribution dist(law.values, law.draws);
  expectClose(model::merge(law.n, dist).comparisons, mean, 1e-12, "merge comparisons");
}

TEST_P(DrawExpectation, InsertionCountsAreTheMeanOverEveryDraw) {
  const Law& law = GetParam();
  double comparisons = 0;
  double shifts = 0;
  everyDraw(law, [&](std::vector<long> v, double weight) {
    instrumented::reset();
    sortbench::triInsertion(v.data(), v.size());
    comparisons += weight * static_cast<double>(counters.insertion.comparisons);
    shifts += weight * static_cast<double>(counters.insertion.shifts);
  });
  const model::Insertion m = model::insertion(law.n, model::Distribution(law.values, law.draws));
  expectClose(m.comparisons, comparisons, 1e-12, "insertion comparisons");
  expectClose(m.shifts, shifts, 1e-12, "insertion shifts");
}

INSTANTIATE_TEST_SUITE_P(Laws, DrawExpectation, ::testing::ValuesIn(kLaws),
                         [](const auto& info) { return info.param.name; });

TEST(Law, SplitsTheDrawsBetweenTwoStretches) {
  const model::Distribution dist(3, 10);
  ASSERT_EQ(dist.stretches().size(), 2u);
  EXPECT_EQ(dist.stretches()[0].length, 2u);
  EXPECT_DOUBLE_EQ(dist.stretches()[0].p, 0.3);
  EXPECT_DOUBLE_EQ(dist.stretches()[1].base, 0.6);
  EXPECT_DOUBLE_EQ(dist.stretches()[1].p, 0.4);
  EXPECT_EQ(model::Distribution(300).stretches().size(), 2u);
  EXPECT_EQ(model::Distribution(model::kDraws).stretches().size(), 1u);
  EXPECT_DOUBLE_EQ(model::Distribution(4, 8).coincidence(), 0.25);
}

struct PowerSum {
  double u0;
  double c;
  std::uint64_t length;
  std::uint64_t n;
};

void PrintTo(const PowerSum& c, std::ostream* os) {
  *os << "u0=" << c.u0 << " c=" << c.c << " L=" << c.length << " n=" << c.n;
}

// Long stretches, from low powers, where Euler-Maclaurin ends exactly, to the powers where
// the sum is left to the top terms.
const PowerSum kPowerSums[] = {
    {0, 1e-6, 1'000'000, 1},
    {0, 1e-6, 1'000'000, 2},
    {0, 1e-6, 1'000'000, 1000},
    {0, 1e-6, 1'000'000, 9000},
    {0.5, 5e-7, 1'000'000, 3},
    {0.2, 2e-7, 1'000'000, 20'000},
    // Each u exact, so that u^n is as exact as pow makes it.
    {0.75, 0x1p-30, 1'000'000, 5'000'000},
};

class PowerSums : public ::testing::TestWithParam<PowerSum> {};

TEST_P(PowerSums, EulerMaclaurinMatchesTheTerms) {
  const PowerSum& s = GetParam();
  long double sum = 0;
  for (std::uint64_t j = 0; j < s.length; ++j) {
    sum += s.c * std::pow(s.u0 + s.c * static_cast<double>(j), static_cast<double>(s.n));
  }
  const auto terms = static_cast<double>(sum);
  EXPECT_NEAR(model::sumPowersEM(s.u0, s.c, s.length, s.n), terms, 1e-10 * terms);
  EXPECT_NEAR(model::sumPowers(s.u0, s.c, s.length, s.n), terms, 1e-10 * terms);
  EXPECT_NEAR(model::sumPowersDirect(s.u0, s.c, s.length, s.n), terms, 1e-10 * terms);
}

INSTANTIATE_TEST_SUITE_P(Stretches, PowerSums, ::testing::ValuesIn(kPowerSums));

struct MinimaSum {
  model::Stretch stretch;
  std::uint64_t n;
  bool small;  // n c small enough for Euler-Maclaurin
};

void PrintTo(const MinimaSum& c, std::ostream* os) {
  *os << "base=" << c.stretch.base << " p=" << c.stretch.p << " L=" << c.stretch.length
      << " n=" << c.n;
}

const MinimaSum kMinima[] = {
    {{0, 1e-6, 1'000'000}, 2, true},          {{0, 1e-6, 1'000'000}, 50, true},
    {{0.25, 7.5e-7, 1'000'000}, 10, true},    {{0, 1.0 / 300, 300}, 100'000, false},
    {{0, 1e-6, 1'000'000}, 2'000'000, false}, {{0.5, 5e-7, 1'000'000}, 3000, false},
};

class Minima : public ::testing::TestWithParam<MinimaSum> {};

TEST_P(Minima, EachWayMatchesTheTerms) {
  const MinimaSum& s = GetParam();
  const model::Stretch& b = s.stretch;
  const auto e = static_cast<double>(s.n);
  long double sum = 0;
  for (std::uint64_t m = 1; m <= b.length; ++m) {
    const double F = b.base + b.p * static_cast<double>(m);
    sum += b.p * ((1 - F) - std::pow(1 - F, e)) / F;
  }
  const auto terms = static_cast<double>(sum);
  EXPECT_NEAR(model::sumMinimaSplit(b, s.n), terms, 1e-10 * terms);
  EXPECT_NEAR(model::sumMinima(b, s.n), terms, 1e-10 * terms);
  if (s.small) {
    EXPECT_NEAR(model::sumMinimaEM(b, s.n), terms, 1e-10 * terms);
  }
}

INSTANTIATE_TEST_SUITE_P(Stretches, Minima, ::testing::ValuesIn(kMinima));

TEST(Harmonic, MatchesTheTerms) {
  for (const double beta : {0.0, 0.5, 3.0, 1e6}) {
    for (const std::uint64_t L : {1u, 15u, 16u, 100'000u}) {
      double terms = 0;
      for (std::uint64_t m = L; m >= 1; --m) {
        terms += 1 / (beta + static_cast<double>(m));
      }
      EXPECT_NEAR(model::harmonic(beta, L), terms, 1e-13 * terms) << beta << " " << L;
    }
  }
}

struct Seeded {
  std::string name;
  std::size_t n;
  long values;
  unsigned seeds;
  double tolerance;
  bool insertion;  // the insertion sort's rows, else the quicksort's and the merge's
};

void PrintTo(const Seeded& c, std::ostream* os) { *os << c.name; }

// Counted / expected, averaged over seeds 1 to `seeds` of the program's phases: one draw
// scatters by a few percent where runs of equal values are short, the mean much less.
const Seeded kSeeded[] = {
    {"ThousandValues", 100'000, 1000, 20, 0.01, false},
    {"EveryValueRandCanDraw", 10'000, 2'147'483'648, 100, 0.02, false},
    {"InsertionThreeValues", 2000, 3, 40, 0.01, true},
    {"InsertionEveryValue", 2000, 2'147'483'648, 40, 0.01, true},
};

class SeededRuns : public ::testing::TestWithParam<Seeded> {};

TEST_P(SeededRuns, MeanRatioIsOne) {
  const Seeded& c = GetParam();
  std::vector<double> sums(6, 0);
  for (unsigned seed = 1; seed <= c.seeds; ++seed) {
    const RunCounts m = measure(seed, c.n, c.values, c.insertion);
    const auto ratio = [](std::uint64_t count, double figure) {
      return static_cast<double>(count) / figure;
    };
    sums[0] += ratio(m.quicksort.comparisons, m.quicksortModel.comparisons);
    sums[1] += ratio(m.quicksort.exchanges, m.quicksortModel.exchanges);
    sums[2] += ratio(m.quicksort.partitions, m.quicksortModel.partitions);
    sums[3] += ratio(m.merge.comparisons, m.mergeModel.comparisons);
    if (c.insertion) {
      sums[4] += ratio(m.insertionCounts.comparisons, m.insertionModel.comparisons);
      sums[5] += ratio(m.insertionCounts.shifts, m.insertionModel.shifts);
    }
  }
  const char* const names[] = {"quicksort comparisons", "quicksort exchanges",
                               "quicksort partitions",  "merge comparisons",
                               "insertion comparisons", "insertion shifts"};
  for (std::size_t i = c.insertion ? 4 : 0; i < (c.insertion ? 6 : 4); ++i) {
    EXPECT_NEAR(sums[i] / c.seeds, 1, c.tolerance) << names[i];
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededRuns, ::testing::ValuesIn(kSeeded),
                         [](const auto& info) { return info.param.name; });

}  // namespace
