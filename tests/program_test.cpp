// The built program run end to end, as a user or a timing script would run it.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "child.hpp"

namespace {

const std::string kLabels = "Tri Insertion: \nTri Rapide: \nTri Fusion: \n";

// With the labels left in the pipe's buffer, all three would arrive together at exit; flushed,
// the merge-sort label comes only after the seconds of the quicksort phase.
TEST(Program, EachLabelArrivesWhenItsPhaseBegins) {
  Child run(SORTBENCH_EXE);
  const std::string early = run.readUntil("Tri Rapide: \n");
  EXPECT_EQ(early, "Tri Insertion: \nTri Rapide: \n");
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.out(), kLabels);
  EXPECT_EQ(run.err(), "");
}

TEST(Program, CompletesOnA256KiBStack) {
  Child run(SORTBENCH_EXE, {}, Limits{.stack = rlim_t{256} * 1024});
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(run.out(), kLabels);
}

TEST(Program, ReportsAFailedWrite) {
  Child run(SORTBENCH_EXE, {}, {}, "/dev/full");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.err(), std::string("sortbench: write error: ") + std::strerror(ENOSPC) + "\n");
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
