// The built program run end to end, as a user or a timing script would run it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "child.hpp"

namespace {

const std::string kLabels = "Tri Insertion: \nTri Rapide: \nTri Fusion: \n";

// cppcheck does not follow members read through GetParam().
struct Program {
  std::string name;
  // cppcheck-suppress unusedStructMember
  const char* path;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

// The program, and the plain programs that phase-times sets it beside: all run the same phases.
const Program kPrograms[] = {
    {"sortbench", SORTBENCH_EXE},
    {"sortbench-baseline", SORTBENCH_BASELINE_EXE},
    {"sortbench-baseline-O3", SORTBENCH_BASELINE_O3_EXE},
};

class Phases : public ::testing::TestWithParam<Program> {};

// With the labels left in the pipe's buffer, all three would arrive together at exit; flushed,
// the merge-sort label comes only after the seconds of the quicksort phase.
TEST_P(Phases, EachLabelArrivesWhenItsPhaseBegins) {
  Child run(GetParam().path);
  const std::string early = run.readUntil("Tri Rapide: \n");
  EXPECT_EQ(early, "Tri Insertion: \nTri Rapide: \n");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.out(), kLabels);
  EXPECT_EQ(run.err(), "");
}

TEST_P(Phases, ReportsAFailedWriteUnderItsOwnName) {
  Child run(GetParam().path, {}, {}, "/dev/full");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.err(), GetParam().name + ": write error: " + std::strerror(ENOSPC) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Programs, Phases, ::testing::ValuesIn(kPrograms), [](const auto& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

// The plain programs' quicksort nests once per equal element, and is not held to this.
TEST(Program, CompletesOnA256KiBStack) {
  Child run(SORTBENCH_EXE, {}, Limits{.stack = rlim_t{256} * 1024});
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.out(), kLabels);
}

// cppcheck does not follow members read through GetParam().
struct MemoryCase {
  std::string name;
  rlim_t addressSpace;
  // cppcheck-suppress unusedStructMember
  std::string labels;
};

void PrintTo(const MemoryCase& c, std::ostream* os) { *os << c.name; }

// The program and its libraries take about 5 MiB of address space. 12 MiB leaves no room for a
// 16 MB phase array; 30 MiB holds one array and every merge but the last, whose two 8 MB
// buffers do not both fit.
const MemoryCase kMemoryCases[] = {
    {"PhaseArray", rlim_t{12} << 20, "Tri Insertion: \n"},
    {"MergeBuffer", rlim_t{30} << 20, kLabels},
};

class ProgramMemory : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(ProgramMemory, ReportsExhaustionAndFails) {
  Child run(SORTBENCH_EXE, {}, Limits{.addressSpace = GetParam().addressSpace});
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.out(), GetParam().labels);
  EXPECT_EQ(run.err(), "sortbench: memory exhausted\n");
}

INSTANTIATE_TEST_SUITE_P(Limits, ProgramMemory, ::testing::ValuesIn(kMemoryCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
