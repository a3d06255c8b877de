// The counting program's JSON, read with a JSON library: the counts it holds against the
// counting library's own on the same draws, and each model figure under its kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include <sortbench/tris.hpp>
#include <sortbench/utils.hpp>

#include "common/phases.hpp"
#include "counters.hpp"
#include "counts_run.hpp"
#include "distribution.hpp"
#include "exact.hpp"
#include "model.hpp"

namespace {

using nlohmann::json;

// A count and its figures by kind.
struct Expected {
  // Copied from the counter as a plain integer, so a later reset of the counters leaves it alone.
  std::uint64_t count = 0;
  // Read through a structured binding, which cppcheck does not follow.
  // cppcheck-suppress unusedStructMember
  std::map<std::string, double> figures;
};

using Rows = std::map<std::string, Expected>;  // by "phase.count"

// rows of a run of 1 value, whose arrays are all equal, with that order's exact counts as
// their one figure, the fill's aside.
Rows allEqual(Rows rows, std::size_t n, bool insertion) {
  const model::Exact e = model::exact(model::Order::allEqual, n);
  std::map<std::string, std::uint64_t> exact = {
      {"quicksort.comparisons", e.quicksort.comparisons},
      {"quicksort.exchanges", e.quicksort.exchanges},
      {"quicksort.partitions", e.quicksort.partitions},
      {"quicksort.partition_depth", e.quicksort.partitionDepth},
      {"quicksort.stack_depth", e.quicksort.stackDepth},
      {"merge.comparisons", e.mergeComparisons},
      {"merge.merges", rows["merge.merges"].count},
      {"merge.allocations", rows["merge.allocations"].count},
      {"merge.copies", rows["merge.copies"].count}};
  if (insertion) {
    exact["insertion.comparisons"] = e.insertion.comparisons;
    exact["insertion.shifts"] = e.insertion.shifts;
  }
  for (const auto& [path, figure] : exact) {
    rows[path].figures = {{"exact", static_cast<double>(figure)}};
  }
  return rows;
}

// The program's phases redone here, as the program runs them: one seed, three fills in turn.
Rows countPhases(unsigned seed, std::size_t n, long values, bool insertion) {
  const model::Distribution dist(static_cast<std::uint64_t>(values));
  const auto d = [](std::uint64_t x) { return static_cast<double>(x); };
  Rows rows;
  std::vector<long> T(n);
  std::srand(seed);
  instrumented::reset();
  sortbench::listeAlea(T.data(), n, values);
  rows["insertion.fill"] = {instrumented::counters.drawn, {{"exact", d(n)}}};
  if (insertion) {
    instrumented::reset();
    sortbench::triInsertion(T.data(), n);
    const model::Insertion m = model::insertion(n, dist);
    rows["insertion.comparisons"] = {instrumented::counters.insertion.comparisons,
                                     {{"expected", m.comparisons}}};
    rows["insertion.shifts"] = {instrumented::counters.insertion.shifts, {{"expected", m.shifts}}};
  }

  sortbench::listeAlea(T.data(), n, values);
  std::vector<long> sorted = T;
  std::sort(sorted.begin(), sorted.end());
  const model::Quicksort mr = model::quicksort(sorted.data(), n);
  instrumented::reset();
  sortbench::triRapide(T.data(), n);
  const instrumented::QuicksortCounts& r = instrumented::counters.quicksort;
  rows["quicksort.comparisons"] = {r.comparisons, {{"expected", mr.comparisons}}};
  rows["quicksort.exchanges"] = {r.exchanges, {{"expected", mr.exchanges}}};
  rows["quicksort.partitions"] = {r.partitions, {{"expected", mr.partitions}}};
  rows["quicksort.partition_depth"] = {r.partitionDepth, {{"at_least", d(mr.partitionDepthMin)}}};
  rows["quicksort.stack_depth"] = {r.stackDepth, {{"at_most", d(mr.stackDepthMax)}}};

  sortbench::listeAlea(T.data(), n, values);
  instrumented::reset();
  sortbench::triFusion(T.data(), n);
  const instrumented::MergeCounts& f = instrumented::counters.merge;
  const model::Merge mf = model::merge(n, dist);
  rows["merge.comparisons"] = {f.comparisons,
                               {{"expected", mf.comparisons},
                                {"at_least", d(mf.comparisonsLow)},
                                {"at_most", d(mf.comparisonsHigh)}}};
  rows["merge.merges"] = {f.merges, {{"exact", d(mf.merges)}}};
  rows["merge.allocations"] = {f.allocations, {{"exact", d(mf.allocations)}}};
  rows["merge.copies"] = {f.copies, {{"exact", d(mf.copies)}}};
  return values == 1 ? allEqual(rows, n, insertion) : rows;
}

// Every "phase.count" under section of j.
std::vector<std::string> members(const json& j, const char* section) {
  std::vector<std::string> out;
  for (const auto& [phase, counts] : j.at(section).items()) {
    for (const auto& [count, value] : counts.items()) {
      out.push_back(phase);
      out.back() += '.';
      out.back() += count;
    }
  }
  // Sorted as whole "phase.count" strings, the order in which Rows gives its keys, so that the two
  // lists can be compared directly.
  std::sort(out.begin(), out.end());
  return out;
}

// The figure or count at a "phase.count" path: "merge.copies" under "model" is
// j["model"]["merge"]["copies"]. A missing key makes at() throw, which fails the test instead of
// reading an absent member.
const json& at(const json& j, const char* section, const std::string& path) {
  const std::size_t dot = path.find('.');
  return j.at(section).at(path.substr(0, dot)).at(path.substr(dot + 1));
}

// One setting, used twice: as the program's arguments and as the parameters of countPhases.
struct RunCase {
  std::string name;
  unsigned seed;
  std::size_t size;
  long values;
  bool insertion;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

const RunCase kRuns[] = {
    {"Small", 7, 1000, 300, false},
    {"OneValue", 3, 1000, 1, false},
    {"OneValueInsertion", 4, 777, 1, true},
    {"WideValues", 11, 5000, 2'000'000'000, false},
    {"EveryValueRandCanDraw", 12, 5000, 2'147'483'648, false},
    {"Insertion", 13, 1500, 300, true},
    {"Empty", 1, 0, 300, false},
    {"One", 2, 1, 300, true},
};

class CountsJson : public ::testing::TestWithParam<RunCase> {};

TEST_P(CountsJson, HoldsTheLibrarysCountsAndEachFigureUnderItsKind) {
  const RunCase& c = GetParam();
  // The seed is passed explicitly, since countPhases has to repeat the same draws.
  std::vector<std::string> args = {
      "--seed",   std::to_string(c.seed),   "--size", std::to_string(c.size),
      "--values", std::to_string(c.values), "--json"};
  if (c.insertion) {
    args.push_back("--insertion");
  }
  const Result r = runCounts(args);
  // Stops here on a failure, as the output would then not be worth parsing.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const json j = json::parse(r.out);
  EXPECT_EQ(j.at("seed"), c.seed);
  EXPECT_EQ(j.at("size"), c.size);
  EXPECT_EQ(j.at("values"), c.values);

  const Rows rows = countPhases(c.seed, c.size, c.values, c.insertion);
  std::vector<std::string> paths;
  std::vector<std::string> withRatio;
  for (const auto& [path, e] : rows) {
    paths.push_back(path);
    SCOPED_TRACE(path);
    EXPECT_EQ(at(j, "phases", path), e.count);
    const json& model = at(j, "model", path);
    // With the lookup of each kind below, an equal size means that the program gives no kind
    // beyond those expected.
    EXPECT_EQ(model.size(), e.figures.size()) << model;
    for (const auto& [kind, figure] : e.figures) {
      // The absolute part governs small figures and the relative part large ones; they are equal
      // at 1e8, where each allows 1e-4.
      EXPECT_NEAR(model.at(kind).get<double>(), figure, 1e-4 + 1e-12 * figure) << kind;
    }
    // The ratio is taken against the expected or exact figure; a bound has none.
    for (const char* kind : {"expected", "exact"}) {
      // No count has both an expected and an exact figure, so a path enters withRatio at most
      // once.
      if (const auto figure = e.figures.find(kind); figure != e.figures.end()) {
        withRatio.push_back(path);
        const json& ratio = at(j, "ratio", path);
        // An empty run expects exactly 0 draws in its fill, and 0 / 0 has no value to print.
        if (figure->second == 0) {
          EXPECT_TRUE(ratio.is_null()) << ratio;
        } else {
          const double want = static_cast<double>(e.count) / figure->second;
          EXPECT_NEAR(ratio.get<double>(), want, 1e-6 * want);
        }
      }
    }
  }
  // The loop looks up the expected paths alone; comparing the full lists also catches a count too
  // many, such as an insertion sort's row in a run without --insertion.
  EXPECT_EQ(members(j, "phases"), paths);
  EXPECT_EQ(members(j, "model"), paths);
  std::sort(withRatio.begin(), withRatio.end());
  // The two depths of the quicksort, which have bounds alone, must therefore be absent from the
  // ratios.
  EXPECT_EQ(members(j, "ratio"), withRatio);
}

INSTANTIATE_TEST_SUITE_P(Runs, CountsJson, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return info.param.name; });

// One value makes every array one run of equal elements: the figures are exact.
TEST(CountsJson, OneValueMatchesTheModelExactly) {
  const Result r = runCounts({"--seed", "5", "--size", "2000", "--values", "1", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json j = json::parse(r.out);
  // A figure of another kind would have no ratio: at() throws, and the test fails.
  for (const char* count : {"comparisons", "exchanges", "partitions", "partition_depth"}) {
    EXPECT_EQ(j.at("ratio").at("quicksort").at(count), 1.0) << count;
  }
  EXPECT_EQ(j.at("ratio").at("merge").at("comparisons"), 1.0);
  EXPECT_EQ(j.at("phases").at("quicksort").at("comparisons"), 2000u * 1999u / 2);
  EXPECT_EQ(j.at("model").at("quicksort").at("partition_depth").at("exact"), 1999);
}

// --model-only prints the very figures a run prints beside its counts, and nothing counted, on
// every kind of figures: the law's, exact ones at 1 value and on an ordered shape, the order's
// on full_range, the bounds elsewhere and on given values.
TEST(CountsJson, ModelOnlyGivesARunsFiguresAlone) {
  const std::vector<std::vector<std::string>> runs = {
      {"--seed", "3", "--size", "1000", "--values", "300", "--insertion"},
      {"--seed", "3", "--size", "1000", "--values", "2"},
      {"--seed", "4", "--size", "4097", "--values", "1", "--insertion"},
      {"--size", "1000", "--shape", "pipe_organ", "--insertion"},
      {"--seed", "5", "--size", "1000", "--shape", "full_range"},
      {"--seed", "5", "--size", "1000", "--shape", "few_swaps:3"},
      {"--seed", "6", "--size", "0", "--values", "300"},
  };
  for (const std::vector<std::string>& args : runs) {
    std::vector<std::string> run = args;
    run.push_back("--json");
    const Result counted = runCounts(run);
    run.push_back("--model-only");
    const Result figures = runCounts(run);
    ASSERT_EQ(counted.status, 0) << counted.err;
    ASSERT_EQ(figures.status, 0) << figures.err;
    EXPECT_EQ(figures.err, "");
    json j = json::parse(counted.out);
    j.erase("phases");
    j.erase("ratio");
    EXPECT_EQ(json::parse(figures.out), j) << args[args.size() - 1];
  }
}

TEST(CountsJson, SeedsFromTheClockByDefault) {
  // Cut to unsigned, the width of a seed, before it is widened for the comparison. The readings
  // before and after the run bracket the program's own, which may fall in a later second than the
  // first.
  const auto before = static_cast<std::uint64_t>(static_cast<unsigned>(std::time(nullptr)));
  const Result r = runCounts({"--size", "100", "--json"});
  const auto after = static_cast<std::uint64_t>(static_cast<unsigned>(std::time(nullptr)));
  ASSERT_EQ(r.status, 0) << r.err;
  const auto seed = json::parse(r.out).at("seed").get<std::uint64_t>();
  EXPECT_GE(seed, before);
  EXPECT_LE(seed, after);
}

#ifdef COUNTS_E2E
// The default run, once: the program's size and values, and counts close to the expectations.
TEST(CountsJson, DefaultRunKeepsToTheModel) {
  // Without --seed the draws differ from run to run, so the checks below are tolerances, bounds
  // and counts that depend on the size alone.
  const Result r = runCounts({"--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const json j = json::parse(r.out);
  const std::uint64_t n = common::kPhaseLength;
  EXPECT_EQ(j.at("size"), n);
  EXPECT_EQ(j.at("values"), common::kValueBound);
  EXPECT_EQ(j["phases"]["insertion"]["fill"], n);
  // The runs of equal values are nearly all of the work, and they vary little.
  for (const char* count : {"comparisons", "exchanges", "partitions"}) {
    EXPECT_NEAR(j["ratio"]["quicksort"][count].get<double>(), 1, 0.01) << count;
  }
  EXPECT_NEAR(j["ratio"]["merge"]["comparisons"].get<double>(), 1, 0.001);
  EXPECT_GE(j["phases"]["quicksort"]["partition_depth"],
            j["model"]["quicksort"]["partition_depth"]["at_least"]);
  EXPECT_LE(j["phases"]["quicksort"]["stack_depth"],
            j["model"]["quicksort"]["stack_depth"]["at_most"]);
  // Each merge turns two sorted runs into one, so going from n single elements to one run takes n
  // - 1 merges, whatever the values.
  EXPECT_EQ(j["phases"]["merge"]["merges"], n - 1);
  EXPECT_EQ(j["phases"]["merge"]["copies"], j["model"]["merge"]["copies"]["exact"]);
}
#endif

}  // namespace
