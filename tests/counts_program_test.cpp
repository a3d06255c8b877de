// The counting program run as a user runs it: its argument errors, its failures, and its
// counts against the counting library's own on the same data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "child.hpp"
#include "compteurs.hpp"
#include "modele.hpp"
#include "tris.hpp"
#include "utils.hpp"

namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the counting program with args, its standard output to stdoutFile when given; returns
// its exit status (128 + the signal that ended it) and what it wrote.
Result lancer(const std::vector<std::string>& args, const char* stdoutFile = nullptr) {
  Child run(COUNTS_EXE, args, {}, stdoutFile);
  Result r;
  r.status = run.finish();
  r.out = run.out();
  r.err = run.err();
  return r;
}

// The members of a JSON document flattened by path ("phases.merge.merges"), each scalar kept
// as its text. Throws std::runtime_error on anything that is not JSON of objects, strings,
// numbers and null.
class Json {
 public:
  explicit Json(const std::string& text) : text_(text) {
    valeur("");
    blancs();
    if (at_ != text_.size()) {
      throw std::runtime_error("text after the document");
    }
  }

  bool has(const std::string& path) const { return members_.count(path) != 0; }
  const std::string& text(const std::string& path) const { return members_.at(path); }
  std::uint64_t count(const std::string& path) const { return std::stoull(text(path)); }

 private:
  void blancs() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
      ++at_;
    }
  }
  void attendre(char c) {
    blancs();
    if (at_ >= text_.size() || text_[at_] != c) {
      throw std::runtime_error(std::string("expected '") + c + "' at " + std::to_string(at_));
    }
    ++at_;
  }
  std::string chaine() {
    attendre('"');
    const std::size_t end = text_.find('"', at_);
    if (end == std::string::npos) {
      throw std::runtime_error("unterminated string");
    }
    std::string s = text_.substr(at_, end - at_);
    at_ = end + 1;
    return s;
  }
  void valeur(const std::string& path) {
    blancs();
    if (at_ < text_.size() && text_[at_] == '{') {
      ++at_;
      blancs();
      if (at_ < text_.size() && text_[at_] == '}') {
        ++at_;
        return;
      }
      for (;;) {
        const std::string key = chaine();
        attendre(':');
        std::string member = path;
        if (!member.empty()) {
          member += '.';
        }
        member += key;
        valeur(member);
        blancs();
        if (at_ < text_.size() && text_[at_] == ',') {
          ++at_;
          continue;
        }
        attendre('}');
        return;
      }
    }
    const std::size_t start = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                                  std::strchr("+-.", text_[at_]) != nullptr)) {
      ++at_;
    }
    std::string scalar = text_.substr(start, at_ - start);
    if (scalar != "null") {
      std::size_t used = 0;
      static_cast<void>(std::stod(scalar, &used));
      if (used != scalar.size()) {
        throw std::runtime_error("bad number '" + scalar + "'");
      }
    }
    members_[path] = scalar;
  }

  std::string text_;
  std::size_t at_ = 0;
  std::map<std::string, std::string> members_;
};

std::size_t lignes(const std::string& text) {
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
    {"UnknownOption", {"--fast"}, "--fast"},
    {"StrayArgument", {"1000"}, "1000"},
    {"MissingValue", {"--json", "--size"}, "--size"},
    {"BadAfterGood", {"--size", "10", "--seed", "x"}, "--seed"},
};

class CountsArguments : public ::testing::TestWithParam<BadArgs> {};

TEST_P(CountsArguments, RefusedWithOneLineAndStatus2) {
  const BadArgs& bad = GetParam();
  const Result r = lancer(bad.args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("sortbench-counts: ", 0), 0u) << r.err;
  EXPECT_EQ(lignes(r.err), 1u) << r.err;
  EXPECT_EQ(r.err.back(), '\n');
  EXPECT_NE(r.err.find(bad.mentions), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Argv, CountsArguments, ::testing::ValuesIn(kBadArgs),
                         [](const auto& info) { return info.param.name; });

TEST(CountsProgram, HelpPrintsUsageOnStandardOutput) {
  const Result r = lancer({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: sortbench-counts ", 0), 0u) << r.out;
  EXPECT_EQ(r.err, "");
}

// 2^62 elements overflow the byte count; 2^60 fit it but no address space.
class CountsMemory : public ::testing::TestWithParam<const char*> {};

TEST_P(CountsMemory, ReportsExhaustionAndFails) {
  const Result r = lancer({"--size", GetParam()});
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
  const Result r = lancer({"--size", "10"}, "/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, std::string("sortbench-counts: write error: ") + std::strerror(ENOSPC) + "\n");
}

// The counts of the program's three phases, taken here from the counting library itself.
struct Expected {
  std::uint64_t drawn = 0;
  comptage::CompteRapide rapide;
  modele::Rapide modeleRapide;
  comptage::CompteFusion fusion;
  modele::Fusion modeleFusion;
};

Expected compterPhases(unsigned seed, std::size_t n, long values) {
  Expected e;
  std::vector<long> T(n);
  std::srand(seed);
  comptage::remettreAZero();
  listeAlea(T.data(), n, values);
  e.drawn = comptage::compteurs.tires;

  listeAlea(T.data(), n, values);
  std::vector<long> sorted = T;
  std::sort(sorted.begin(), sorted.end());
  e.modeleRapide = modele::rapide(sorted.data(), n);
  comptage::remettreAZero();
  triRapide(T.data(), n);
  e.rapide = comptage::compteurs.rapide;

  listeAlea(T.data(), n, values);
  comptage::remettreAZero();
  triFusion(T.data(), n);
  e.fusion = comptage::compteurs.fusion;
  e.modeleFusion = modele::fusion(n);
  return e;
}

// Expects the figure at "model.<path>" and the count at "phases.<path>", and beside them their
// ratio, null when the figure is 0.
void expectRow(const Json& j, const std::string& path, std::uint64_t count, std::uint64_t figure,
               const std::string& modelPath = "", const std::string& ratioPath = "") {
  EXPECT_EQ(j.count("phases." + path), count) << path;
  EXPECT_EQ(j.count("model." + (modelPath.empty() ? path : modelPath)), figure) << path;
  const std::string ratio = j.text("ratio." + (ratioPath.empty() ? path : ratioPath));
  if (figure == 0) {
    EXPECT_EQ(ratio, "null") << path;
  } else {
    const double expected = static_cast<double>(count) / static_cast<double>(figure);
    EXPECT_NEAR(std::stod(ratio), expected, 1e-6 * expected) << path;
  }
}

struct RunCase {
  std::string name;
  unsigned seed;
  std::size_t size;
  long values;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

const RunCase kRuns[] = {
    {"Small", 7, 1000, 300}, {"OneValue", 3, 1000, 1}, {"WideValues", 11, 5000, 2'000'000'000},
    {"Empty", 1, 0, 300},    {"One", 2, 1, 300},
};

class CountsRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(CountsRun, JsonHoldsTheLibrarysCountsAndTheModel) {
  const RunCase& c = GetParam();
  const Result r = lancer({"--seed", std::to_string(c.seed), "--size", std::to_string(c.size),
                           "--values", std::to_string(c.values), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const Json j(r.out);
  EXPECT_EQ(j.count("seed"), c.seed);
  EXPECT_EQ(j.count("size"), c.size);
  EXPECT_EQ(j.count("values"), static_cast<std::uint64_t>(c.values));

  const Expected e = compterPhases(c.seed, c.size, c.values);
  expectRow(j, "insertion.drawn", e.drawn, c.size);
  expectRow(j, "quicksort.comparisons", e.rapide.comparisons, e.modeleRapide.comparisons);
  expectRow(j, "quicksort.exchanges", e.rapide.exchanges, e.modeleRapide.exchanges);
  expectRow(j, "quicksort.partitions", e.rapide.partitions, e.modeleRapide.partitions);
  expectRow(j, "quicksort.partition_depth", e.rapide.partitionDepth, e.modeleRapide.partitionDepth);
  expectRow(j, "quicksort.stack_depth", e.rapide.stackDepth, e.modeleRapide.stackDepth);
  expectRow(j, "merge.comparisons", e.fusion.comparisons, e.modeleFusion.comparisonsLow,
            "merge.comparisons.low", "merge.comparisons.low");
  expectRow(j, "merge.comparisons", e.fusion.comparisons, e.modeleFusion.comparisonsHigh,
            "merge.comparisons.high", "merge.comparisons.high");
  expectRow(j, "merge.merges", e.fusion.merges, e.modeleFusion.merges);
  expectRow(j, "merge.allocations", e.fusion.allocations, e.modeleFusion.allocations);
  expectRow(j, "merge.copies", e.fusion.copies, e.modeleFusion.copies);
}

INSTANTIATE_TEST_SUITE_P(Runs, CountsRun, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return info.param.name; });

// One value makes the whole quicksort phase one run of equal elements: the model is exact.
TEST(CountsProgram, OneValueMatchesTheModelExactly) {
  const Result r = lancer({"--seed", "5", "--size", "2000", "--values", "1", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j(r.out);
  for (const char* count : {"comparisons", "exchanges", "partitions", "partition_depth"}) {
    EXPECT_EQ(j.text(std::string("ratio.quicksort.") + count), "1.000000") << count;
  }
  EXPECT_EQ(j.count("phases.quicksort.comparisons"), 2000u * 1999u / 2);
}

TEST(CountsProgram, TablePrintsTheSeedThenOneRowPerCount) {
  const Result r = lancer({"--seed", "7", "--size", "1000"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("seed 7, size 1,000, values 300\n", 0), 0u) << r.out;
  const char* const kRows[] = {"insertion  drawn",           "quicksort  comparisons",
                               "quicksort  exchanges",       "quicksort  partitions",
                               "quicksort  partition_depth", "quicksort  stack_depth",
                               "merge      comparisons",     "merge      merges",
                               "merge      allocations",     "merge      copies"};
  std::size_t from = 0;
  for (const char* row : kRows) {
    const std::size_t at = r.out.find(std::string("\n") + row + " ", from);
    ASSERT_NE(at, std::string::npos) << row << " in\n" << r.out;
    from = at + 1;
  }
  std::size_t start = 0;
  for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << r.out.substr(start, end - start);
  }
}

TEST(CountsProgram, SeedsFromTheClockByDefault) {
  const auto before = static_cast<std::uint64_t>(static_cast<unsigned>(std::time(nullptr)));
  const Result r = lancer({"--size", "100", "--json"});
  const auto after = static_cast<std::uint64_t>(static_cast<unsigned>(std::time(nullptr)));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::uint64_t seed = Json(r.out).count("seed");
  EXPECT_GE(seed, before);
  EXPECT_LE(seed, after);
}

#ifdef COUNTS_E2E
// The default run, once: the program's size and values, and counts that keep to the model.
TEST(CountsProgram, DefaultRunKeepsToTheModel) {
  const Result r = lancer({"--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Json j(r.out);
  const std::uint64_t n = taillePhase;
  EXPECT_EQ(j.count("size"), n);
  EXPECT_EQ(j.count("values"), static_cast<std::uint64_t>(borneValeurs));
  EXPECT_EQ(j.count("phases.insertion.drawn"), n);
  for (const char* count : {"comparisons", "exchanges", "partitions", "partition_depth"}) {
    const std::string path = std::string("quicksort.") + count;
    EXPECT_GE(j.count("phases." + path), j.count("model." + path)) << path;
  }
  // The runs of equal values are nearly all of the phase's work.
  EXPECT_LT(std::stod(j.text("ratio.quicksort.comparisons")), 1.05);
  EXPECT_LE(j.count("phases.quicksort.stack_depth"), 21u);
  EXPECT_EQ(j.count("phases.merge.merges"), n - 1);
  EXPECT_EQ(j.count("phases.merge.allocations"), 2 * (n - 1));
  EXPECT_EQ(j.count("phases.merge.copies"), j.count("model.merge.copies"));
  EXPECT_GE(j.count("phases.merge.comparisons"), j.count("model.merge.comparisons.low"));
  EXPECT_LE(j.count("phases.merge.comparisons"), j.count("model.merge.comparisons.high"));
}
#endif

}  // namespace
