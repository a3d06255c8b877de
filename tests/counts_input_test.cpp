// The counting program on values of one's own (--input): its JSON, read with a JSON library,
// against the counting library's own counts of the same values sorted here, every phase
// sorting them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include <sortbench/tris.hpp>

#include "counters.hpp"
#include "counts_run.hpp"

namespace {

using nlohmann::json;

// The values, with runs of equal ones, both extremes of long, and negative numbers, written
// with every separator the file may hold: blanks, tabs, carriage returns, empty lines.
std::vector<long> writeValues(const std::string& path, std::size_t n) {
  std::mt19937_64 gen(2024);
  std::vector<long> values(n);
  std::ofstream file(path);
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint64_t r = gen();
    values[k] =
        k % 1000 == 7 ? (r % 2 == 0 ? LONG_MIN : LONG_MAX) : static_cast<long>(r % 20'001) - 10'000;
    const char* separators[] = {" ", "\n", "\t", "  ", "\r\n", "\n\n"};
    file << values[k] << separators[r % 6];
  }
  return values;
}

// The library's counts of values, sorted here by the counting build, as the program names
// them: "quicksort.comparisons" and the rest, the insertion sort's with insertion.
std::map<std::string, std::uint64_t> libraryCounts(const std::vector<long>& values,
                                                   bool insertion) {
  using instrumented::counters;
  std::map<std::string, std::uint64_t> c;
  std::vector<long> A = values;
  instrumented::reset();
  sortbench::triRapide(A.data(), A.size());
  c["quicksort.comparisons"] = counters.quicksort.comparisons;
  c["quicksort.exchanges"] = counters.quicksort.exchanges;
  c["quicksort.partitions"] = counters.quicksort.partitions;
  c["quicksort.partition_depth"] = counters.quicksort.partitionDepth;
  c["quicksort.stack_depth"] = counters.quicksort.stackDepth;
  A = values;
  instrumented::reset();
  sortbench::triFusion(A.data(), A.size());
  c["merge.comparisons"] = counters.merge.comparisons;
  c["merge.merges"] = counters.merge.merges;
  c["merge.allocations"] = counters.merge.allocations;
  c["merge.copies"] = counters.merge.copies;
  if (!insertion) {
    return c;
  }
  A = values;
  instrumented::reset();
  sortbench::triInsertion(A.data(), A.size());
  c["insertion.comparisons"] = counters.insertion.comparisons;
  c["insertion.shifts"] = counters.insertion.shifts;
  return c;
}

TEST(CountsInput, CountsWhatTheLibraryCountsOnTheSameValues) {
#ifdef COUNTS_E2E
  // The program's own size: the optimized build's counting routines over 2,000,000 values.
  constexpr std::size_t n = 2'000'000;
  const bool insertion = false;
#else
  constexpr std::size_t n = 20'000;
  const bool insertion = true;
#endif
  const std::string path = testing::TempDir() + "counts_input_" + std::to_string(getpid());
  const std::vector<long> values = writeValues(path, n);
  std::vector<std::string> args = {"--input", path, "--json"};
  if (insertion) {
    args.emplace_back("--insertion");
  }
  const Result r = runCounts(args);
  std::remove(path.c_str());
  ASSERT_EQ(r.status, 0) << r.err;
  const json j = json::parse(r.out);
  EXPECT_EQ(j.at("input"), path);
  EXPECT_EQ(j.at("size"), n);
  EXPECT_FALSE(j.contains("seed"));
  const std::map<std::string, std::uint64_t> want = libraryCounts(values, insertion);
  std::size_t seen = 0;
  for (const auto& [phase, counts] : j.at("phases").items()) {
    for (const auto& [count, value] : counts.items()) {
      std::string name = phase;
      name.append(".").append(count);
      ASSERT_TRUE(want.contains(name)) << name;
      EXPECT_EQ(value.get<std::uint64_t>(), want.at(name)) << name;
      ++seen;
    }
  }
  EXPECT_EQ(seen, want.size());
  // Nothing is expected of values no law drew; the bounds that hold for any array are given.
  EXPECT_FALSE(j.at("model").at("quicksort").at("comparisons").contains("expected"));
  EXPECT_TRUE(j.at("model").at("quicksort").at("stack_depth").contains("at_most"));
  EXPECT_TRUE(j.at("model").at("merge").at("comparisons").contains("at_least"));
}

}  // namespace
