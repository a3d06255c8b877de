// The counting element: what each operation counts as, by the places it touches, what a
// recorder is told of it, and which touches are stray and where.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <sortbench/lab.hpp>

#include "run.hpp"
#include "session.hpp"

namespace {

using sortbench::lab::Counted;
using sortbench::lab::Counts;
using sortbench::lab::kArray;
using sortbench::lab::kLocal;
using sortbench::lab::Mark;
using sortbench::lab::Operand;
using sortbench::lab::Place;
using sortbench::lab::Relation;
using sortbench::lab::Scratch;
using sortbench::lab::detail::Access;
using sortbench::lab::detail::kGuard;
using sortbench::lab::detail::Stray;
using sortbench::lab::detail::StrayStop;

// A local has no position worth printing, so it is told apart before the index is used. Other rows
// print with their number, so index 3 of scratch row 1 gives S1[3].
std::string where(Place p) {
  if (p.row == kLocal) {
    return "local";
  }
  return (p.row == kArray ? "A" : "S" + std::to_string(p.row)) + "[" + std::to_string(p.index) +
         "]";
}

std::string text(const Operand& o) { return where(o.place) + "=" + std::to_string(o.value); }

const char* symbol(Relation r) {
  // The strings must stand in the order of Relation's enumerators, whose values are the indexes
  // here; a relation added there needs its string here.
  static const char* const symbols[] = {"<", "<=", ">", ">=", "==", "!="};
  return symbols[static_cast<int>(r)];
}

// Writes down every event, one line each.
class Log : public sortbench::lab::Recorder {
 public:
  // Compared whole with the expected log, so the order and number of events matter as much as
  // their text.
  std::vector<std::string> lines;

  void compare(const Operand& a, const Operand& b, Relation r, bool outcome) override {
    lines.push_back("compare " + text(a) + " " + symbol(r) + " " + text(b) + ": " +
                    (outcome ? "true" : "false"));
  }
  void write(Place to, Place from, long value) override {
    lines.push_back("write " + where(to) + " <- " + where(from) + " " + std::to_string(value));
  }
  void exchange(const Operand& a, const Operand& b) override {
    lines.push_back("exchange " + text(a) + " " + text(b));
  }
  void scratchMade(std::uint32_t row, std::size_t n) override {
    lines.push_back("made S" + std::to_string(row) + " of " + std::to_string(n));
  }
  void scratchReleased(std::uint32_t row) override {
    lines.push_back("released S" + std::to_string(row));
  }
};

// Elements in static storage: neither the run's array, a scratch row nor the stack.
Counted staticElements[2];

// An array of four elements, 5 3 8 1, with its guards and room past them, in a counted run.
class Session {
 public:
  static constexpr std::size_t kN = 4;
  // Elements past the guards that still belong to block_, so that a test can touch beyond the
  // guards without leaving the vector's memory.
  static constexpr std::size_t kRoom = 64;

  explicit Session(sortbench::lab::Recorder* recorder)
      : block_(kRoom + kGuard + kN + kGuard + kRoom), A(block_.data() + kRoom + kGuard) {
    const long values[kN] = {5, 3, 8, 1};
    // Filled before begin() opens the run, so that setting up adds nothing to the counts or the
    // log.
    for (std::size_t k = 0; k < kN; ++k) {
      Access::set(A[k], values[k]);
    }
    sortbench::lab::detail::begin(A, kN, recorder);
  }
  // Closes the run when a test did not, so that the next Session starts with none open.
  ~Session() { end(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Only the first call closes the run; later ones, the destructor's included, return or leave the
  // stray saved then.
  std::optional<Stray> end() {
    if (open_) {
      open_ = false;
      stray_ = sortbench::lab::detail::end();
    }
    return stray_;
  }
  // Reads the state shared by all runs, not a copy kept here: take the counts before another
  // Session begins.
  static const Counts& counts() { return sortbench::lab::detail::current.counts; }

 private:
  std::vector<Counted> block_;
  bool open_ = true;
  std::optional<Stray> stray_;

 public:
  // Must stay declared after block_: members are initialized in order of declaration, and this one
  // points into the vector's storage.
  Counted* const A;
};

bool sameCounts(const Counts& a, const Counts& b) {
  return a.comparisons == b.comparisons && a.exchanges == b.exchanges && a.writes == b.writes &&
         a.scratchIn == b.scratchIn && a.scratchOut == b.scratchOut &&
         a.localCopies == b.localCopies && a.allocations == b.allocations &&
         a.scratchPeak == b.scratchPeak && a.swapShaped == b.swapShaped;
}

std::string countsText(const Counts& c) {
  return "comparisons " + std::to_string(c.comparisons) + ", exchanges " +
         std::to_string(c.exchanges) + ", writes " + std::to_string(c.writes) + ", in " +
         std::to_string(c.scratchIn) + ", out " + std::to_string(c.scratchOut) + ", locals " +
         std::to_string(c.localCopies) + ", allocations " + std::to_string(c.allocations) +
         ", peak " + std::to_string(c.scratchPeak) + ", swap-shaped " +
         std::to_string(c.swapShaped);
}

struct Operations {
  std::string name;
  void (*run)(Counted* A);
  Counts counts;
  std::vector<std::string> log;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace; a
// failing case is then printed by name.
void PrintTo(const Operations& c, std::ostream* os) { *os << c.name; }

// Each comparison sees the values its operands hold then.
void compareAll(const Counted* A) {
  // A braced list is evaluated from left to right, which fixes the order of the six events in the
  // log.
  const bool outcomes[] = {A[0]<A[1], A[0] <= A[1], A[0]> A[1], A[0] >= A[1], A[0] == A[1],
                           A[0] != A[1]};
  (void)outcomes;
}

const Operations kOperations[] = {
    {"EachRelation",
     [](Counted* A) { compareAll(A); },
     {6, 0, 0, 0, 0, 0, 0, 0},
     {"compare A[0]=5 < A[1]=3: false", "compare A[0]=5 <= A[1]=3: false",
      "compare A[0]=5 > A[1]=3: true", "compare A[0]=5 >= A[1]=3: true",
      "compare A[0]=5 == A[1]=3: false", "compare A[0]=5 != A[1]=3: true"}},
    {"CompareWithALocal",
     [](Counted* A) {
       // Copying an element into a local is a local copy, not a write, even when the source is the
       // array.
       const Counted pivot = A[3];
       (void)(A[2] <= pivot);
     },
     {1, 0, 0, 0, 0, 1, 0, 0},
     {"write local <- A[3] 1", "compare A[2]=8 <= local=1: false"}},
    {"WritesIntoTheArray",
     [](Counted* A) {
       A[0] = A[1];
       Counted x = A[2];
       A[3] = x;
       x = A[0];
     },
     {0, 0, 2, 0, 0, 2, 0, 0},
     {"write A[0] <- A[1] 3", "write local <- A[2] 8", "write A[3] <- local 8",
      "write local <- A[0] 3"}},
    // std::swap(a, b)'s three copies, through a local; only whole ones are noted.
    {"ExchangeThroughALocal",
     [](Counted* A) {
       std::swap(A[0], A[1]);
       const Counted x = A[2];
       A[2] = A[3];
     },
     {0, 0, 3, 0, 0, 2, 0, 0, 1},
     {"write local <- A[0] 5", "write A[0] <- A[1] 3", "write A[1] <- local 5",
      "write local <- A[2] 8", "write A[2] <- A[3] 1"}},
    // Three elements turned round through a local, an exchange with another copy in its midst,
    // or an insertion's key moved one place, comparing on the way, are not std::swap's three.
    {"NoExchangeThroughALocal",
     [](Counted* A) {
       Counted key = A[2];
       A[2] = A[1];
       A[1] = A[0];
       A[0] = key;
       key = A[3];
       A[3] = A[0];
       const Counted x = A[1];
       A[0] = key;
       key = A[1];
       (void)(key < A[0]);
       A[1] = A[0];
       A[0] = key;
     },
     {1, 0, 7, 0, 0, 4, 0, 0, 0},
     {"write local <- A[2] 8", "write A[2] <- A[1] 3", "write A[1] <- A[0] 5",
      "write A[0] <- local 8", "write local <- A[3] 1", "write A[3] <- A[0] 8",
      "write local <- A[1] 5", "write A[0] <- local 1", "write local <- A[1] 5",
      "compare local=5 < A[0]=1: false", "write A[1] <- A[0] 1", "write A[0] <- local 5"}},
    {"ScratchInAndOut",
     [](Counted* A) {
       // The destination decides first: s[0] = A[1] and s[1] = s[0] are the 2 in. What leaves the
       // row, to the array or to a local, is the 2 out, and adds neither a write nor a local copy.
       const Scratch<Counted> s(2);
       s[0] = A[1];
       s[1] = s[0];
       A[0] = s[1];
       const Counted x = s[0];
       (void)(x < s[1]);
     },
     {1, 0, 0, 2, 2, 0, 1, 2},
     {"made S1 of 2", "write S1[0] <- A[1] 3", "write S1[1] <- S1[0] 3", "write A[0] <- S1[1] 3",
      "write local <- S1[0] 3", "compare local=3 < S1[1]=3: false", "released S1"}},
    // A copy into a row is counted as going in, wherever it comes from: a row, another row.
    {"ScratchToScratch",
     [](Counted* A) {
       const Scratch<Counted> s(2);
       const Scratch<Counted> t(3);
       s[0] = A[2];
       t[2] = s[0];
       s[1] = t[2];
       s[0] = s[1];
       A[1] = t[2];
     },
     {0, 0, 0, 4, 1, 0, 2, 5},
     {"made S1 of 2", "made S2 of 3", "write S1[0] <- A[2] 8", "write S2[2] <- S1[0] 8",
      "write S1[1] <- S2[2] 8", "write S1[0] <- S1[1] 8", "write A[1] <- S2[2] 8", "released S2",
      "released S1"}},
    {"RowsNumberedInTheOrderMade",
     [](Counted* A) {
       {
         // The peak is of elements held at once: 3 + 1 = 4 here, which the later row of 2 does not
         // raise. Locals are destroyed in reverse order, so S2 is released before S1, and a
         // released number is not used again: the next row is S3.
         const Scratch<Counted> s(3);
         const Scratch<Counted> t(1);
         t[0] = A[0];
       }
       const Scratch<Counted> u(2);
       u[1] = A[2];
     },
     {0, 0, 0, 2, 0, 0, 3, 4},
     {"made S1 of 3", "made S2 of 1", "write S2[0] <- A[0] 5", "released S2", "released S1",
      "made S3 of 2", "write S3[1] <- A[2] 8", "released S3"}},
    {"Exchanges",
     [](Counted* A) {
       using std::swap;
       swap(A[0], A[3]);
       // An exchange of an element with itself still counts.
       swap(A[1], A[1]);
       Counted x = A[2];
       // A[0] holds 1 by now, from the first exchange; one with a local counts like any other,
       // making 3.
       swap(x, A[0]);
     },
     {0, 3, 0, 0, 0, 1, 0, 0},
     {"exchange A[0]=5 A[3]=1", "exchange A[1]=3 A[1]=3", "write local <- A[2] 8",
      "exchange local=8 A[0]=1"}},
};

class Operation : public ::testing::TestWithParam<Operations> {};

// With a recorder every operation goes through the full classification; without one, through
// the checks inline in the element: both must count alike.
TEST_P(Operation, CountsAndReportsEachOperationByItsPlaces) {
  const Operations& c = GetParam();
  // Outlives the Session below, which hands its address to the run.
  Log log;
  {
    Session run(&log);
    c.run(run.A);
    EXPECT_FALSE(run.end());
    EXPECT_TRUE(sameCounts(Session::counts(), c.counts)) << countsText(Session::counts());
  }
  EXPECT_EQ(log.lines, c.log);
  // A new Session, since the first run may have changed its elements; the first must be closed by
  // now, as both use the same current state.
  Session quiet(nullptr);
  c.run(quiet.A);
  EXPECT_TRUE(sameCounts(Session::counts(), c.counts)) << countsText(Session::counts());
}

INSTANTIATE_TEST_SUITE_P(Lab, Operation, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return info.param.name; });

// The log shows the values before an exchange; this checks those after it.
TEST(Operation, AnExchangeExchangesTheValues) {
  Session run(nullptr);
  using std::swap;
  swap(run.A[0], run.A[3]);
  EXPECT_EQ(Access::get(run.A[0]), 1);
  EXPECT_EQ(Access::get(run.A[3]), 5);
}

struct Touch {
  std::string name;
  void (*run)(Counted* A);
  // In the order row, index, size of the row, and whether the touch could be placed at all.
  Stray stray;
};

void PrintTo(const Touch& c, std::ostream* os) { *os << c.name; }

// Signed, since places before the array have negative indexes and -kG would wrap around if
// unsigned.
constexpr auto kN = static_cast<std::ptrdiff_t>(Session::kN);
constexpr auto kG = static_cast<std::ptrdiff_t>(kGuard);

const Touch kTouches[] = {
    {"ReadBeforeTheArray", [](Counted* A) { (void)(A[0] < *(A - 1)); }, {kArray, -1, 4, true}},
    {"WriteJustPastIt", [](Counted* A) { A[Session::kN] = A[0]; }, {kArray, kN, 4, true}},
    {"CopyFromItsLastGuard",
     [](Counted* A) {
       const Counted x = A[Session::kN + kGuard - 1];
       (void)x;
     },
     {kArray, kN + kG - 1, 4, true}},
    {"PastTheGuardsWithinALength",
     [](Counted* A) { (void)(A[Session::kN + kGuard + 2] == A[0]); },
     {kArray, kN + kG + 2, 4, true}},
    {"ExchangeBeforeTheGuards",
     [](Counted* A) {
       using std::swap;
       swap(*(A - kG - 3), A[0]);
     },
     {kArray, -kG - 3, 4, true}},
    // Either operand of an exchange may be the one that strays.
    {"ExchangeWithAStrayFirst",
     [](Counted* A) {
       using std::swap;
       swap(A[Session::kN + 5], A[0]);
     },
     {kArray, kN + 5, 4, true}},
    {"ExchangeWithAStraySecond",
     [](Counted* A) {
       using std::swap;
       swap(A[0], A[Session::kN + 5]);
     },
     {kArray, kN + 5, 4, true}},
    {"PastAScratchRow",
     [](Counted* A) {
       const Scratch<Counted> s(3);
       s[3] = A[0];
     },
     {1, 3, 3, true}},
    {"BeforeTheSecondRow",
     [](Counted* A) {
       const Scratch<Counted> s(2);
       const Scratch<Counted> t(5);
       A[0] = *(t.get() - 1);
     },
     {2, -1, 5, true}},
    {"NoPlaceOfTheRun",
     [](Counted* A) { (void)(A[0] < staticElements[1]); },
     {kArray, 0, 4, false}},
};

class StrayTouch : public ::testing::TestWithParam<Touch> {};

TEST_P(StrayTouch, StopsTheSortAndNamesTheIndex) {
  const Touch& c = GetParam();
  Session run(nullptr);
  // The exception unwinds the operation's scratch rows before the run is ended below.
  EXPECT_THROW(c.run(run.A), StrayStop);
  const std::optional<Stray> stray = run.end();
  ASSERT_TRUE(stray);
  EXPECT_EQ(stray->placed, c.stray.placed);
  // For a touch with no place, the row, index and size in the table are only fillers and are not
  // compared.
  if (c.stray.placed) {
    EXPECT_EQ(stray->row, c.stray.row);
    EXPECT_EQ(stray->index, c.stray.index);
    EXPECT_EQ(stray->rowSize, c.stray.rowSize);
  }
}

INSTANTIATE_TEST_SUITE_P(Lab, StrayTouch, ::testing::ValuesIn(kTouches),
                         [](const auto& info) { return info.param.name; });

// A sort that catches the stop and goes on is still the one that strayed first.
TEST(StrayAccess, TheFirstIsKept) {
  Session run(nullptr);
  try {
    run.A[Session::kN] = run.A[0];
  } catch (const StrayStop&) {
  }
  // The second stray, at index -2, must stop the sort as well, but end() still reports the first,
  // at 4.
  EXPECT_THROW((void)(*(run.A - 2) < run.A[0]), StrayStop);
  const std::optional<Stray> stray = run.end();
  ASSERT_TRUE(stray);
  EXPECT_EQ(stray->index, kN);
}

// Outside a run an element is a plain value: nothing is located, nothing strays.
TEST(StrayAccess, NoneOutsideARun) {
  Counted a;
  Access::set(a, 2);
  // The same static storage that stops a run as having no place compares normally here, with no
  // Session open.
  EXPECT_TRUE(staticElements[0] < a);
  const Scratch<Counted> row(1);
  row[0] = a;
  EXPECT_EQ(Access::get(row[0]), 2);
}

// The marks live now, "name=index" in the order made.
std::string marksNow() {
  std::string out;
  for (const sortbench::lab::MarkAt& m : sortbench::lab::liveMarks()) {
    out += (out.empty() ? "" : " ") + std::string(m.name) + "=" + std::to_string(m.index);
  }
  return out;
}

// A mark follows its variable while it lives, from the row it was given; only in a run a
// recorder sees, and only of the array.
TEST(Marks, FollowTheirVariablesWhileTheyLive) {
  Log log;
  Session run(&log);
  std::size_t i = 1;
  {
    // cppcheck-suppress unreadVariable
    const Mark<Counted> markI("i", run.A, i);
    // cppcheck-suppress unreadVariable
    const Mark<Counted> markJ("j", run.A + 2, i);
    EXPECT_EQ(marksNow(), "i=1 j=3");
    // Past the array's end too: a bound, or a mark the trace leaves out.
    i = 3;
    EXPECT_EQ(marksNow(), "i=3 j=5");
  }
  EXPECT_EQ(marksNow(), "");
  // cppcheck-suppress unreadVariable
  const Mark<Counted> elsewhere("x", staticElements, i);
  const Scratch<Counted> row(2);
  // cppcheck-suppress unreadVariable
  const Mark<Counted> inRow("y", row.get(), i);
  EXPECT_EQ(marksNow(), "");
}

TEST(Marks, AreNothingUnseenOrOnLong) {
  std::size_t i = 0;
  {
    Session run(nullptr);
    // cppcheck-suppress unreadVariable
    const Mark<Counted> counted("i", run.A, i);
    EXPECT_EQ(marksNow(), "");
  }
  long plain[1] = {0};
  // cppcheck-suppress unreadVariable
  const Mark<long> onLong("i", plain, i);
  static_assert(std::is_empty_v<Mark<long>>, "a mark on long holds nothing");
  EXPECT_EQ(marksNow(), "");
}

TEST(PlainScratch, HoldsWhatIsWrittenAndMayBeEmpty) {
  const Scratch<long> none(0);
  EXPECT_EQ(none.size(), 0u);
  const Scratch<long> row(3);
  row[2] = 7;
  EXPECT_EQ(row.get()[2], 7);
  // The row is made only to see it refused.
  // cppcheck-suppress unusedScopedObject
  EXPECT_THROW(Scratch<long>(SIZE_MAX / 2), std::bad_alloc);
}

}  // namespace
