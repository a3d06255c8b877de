// The lab counts what the library's hooks count: the textbook Lomuto quicksort and top-down
// merge sort, written as lab sorts, make exactly the library's comparisons, exchanges, copies
// and allocations on the same arrays, the phases' own draws among them. And every variant
// shipped sorts, plain and counted, within a small stack.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sortbench/tris.hpp>

#include "common/draws.hpp"
#include "counters.hpp"
#include "run.hpp"
#include "shapes.hpp"

namespace {

using instrumented::counters;

struct Case {
  std::string name;
  // cppcheck-suppress unusedStructMember
  std::vector<long> array;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The shared shapes, and the arrays that the quicksort and merge phases draw.
std::vector<Case> cases() {
  std::vector<Case> out;
  const std::vector<Shape>& all = shapes();
  std::transform(all.begin(), all.end(), std::back_inserter(out), [](const Shape& s) {
    return Case{s.name, s.make(s.n)};
  });
  for (const long values : {1L, 2L, 300L, 10'000L, 2'147'483'648L}) {
    for (const common::Sort phase : {common::Sort::quicksort, common::Sort::merge}) {
      for (const unsigned seed : {1u, 2u}) {
        // cppcheck-suppress useStlAlgorithm
        out.push_back({std::string(common::sortName(phase)) + "Phase" + std::to_string(values) +
                           "Values" + "Seed" + std::to_string(seed),
                       common::phaseArray(phase, seed, 2'000, values)});
      }
    }
  }
  return out;
}

sortbench::lab::Counts labCounts(const char* name, const std::vector<long>& A) {
  const sortbench::lab::Entry* sort = sortbench::lab::findSort(name);
  if (sort == nullptr) {
    throw std::logic_error(std::string("no lab sort ") + name);
  }
  return sortbench::lab::count(*sort, A.data(), A.size());
}

// The library's counting routine run over a copy of A from fresh counts.
void librarySort(void (*sort)(long*, std::size_t), std::vector<long> A) {
  instrumented::reset();
  sort(A.data(), A.size());
}

class Proof : public ::testing::TestWithParam<Case> {};

TEST_P(Proof, LabLomutoMakesTheLibrarysQuicksortCounts) {
  const std::vector<long>& A = GetParam().array;
  librarySort(sortbench::triRapide, A);
  const sortbench::lab::Counts lab = labCounts("lomuto", A);
  EXPECT_EQ(lab.comparisons, counters.quicksort.comparisons);
  EXPECT_EQ(lab.exchanges, counters.quicksort.exchanges);
  // Each partition takes its pivot into a local, and moves nothing else but by exchanges.
  EXPECT_EQ(lab.localCopies, counters.quicksort.partitions);
  EXPECT_EQ(lab.writes + lab.scratchIn + lab.allocations, 0u);
}

TEST_P(Proof, LabTopDownMergeMakesTheLibrarysMergeCounts) {
  const std::vector<long>& A = GetParam().array;
  librarySort(sortbench::triFusion, A);
  const sortbench::lab::Counts lab = labCounts("topdown_merge", A);
  EXPECT_EQ(lab.comparisons, counters.merge.comparisons);
  EXPECT_EQ(lab.scratchIn, counters.merge.copies);
  EXPECT_EQ(lab.allocations, counters.merge.allocations);
  // What goes into the buffers comes back out, all of it.
  EXPECT_EQ(lab.scratchOut, counters.merge.copies);
  EXPECT_EQ(lab.writes + lab.exchanges + lab.localCopies, 0u);
}

// The same merges through one buffer: the same comparisons and copies, one allocation.
TEST_P(Proof, OneBufferMergeDiffersOnlyInItsAllocations) {
  const std::vector<long>& A = GetParam().array;
  librarySort(sortbench::triFusion, A);
  const sortbench::lab::Counts lab = labCounts("one_buffer_merge", A);
  EXPECT_EQ(lab.comparisons, counters.merge.comparisons);
  EXPECT_EQ(lab.scratchIn, counters.merge.copies);
  EXPECT_EQ(lab.allocations, 1u);
  EXPECT_EQ(lab.scratchPeak, A.size());
}

// Every variant shipped, plain as timed and counted as counted, leaves its input ascending;
// count() checks the counted result itself.
TEST_P(Proof, EveryVariantSortsPlainAndCounted) {
  const std::vector<long>& A = GetParam().array;
  std::vector<long> expected = A;
  std::sort(expected.begin(), expected.end());
  for (const char* name : {"lomuto", "hoare", "three_way", "topdown_merge", "one_buffer_merge"}) {
    const sortbench::lab::Entry* sort = sortbench::lab::findSort(name);
    ASSERT_NE(sort, nullptr) << name;
    std::vector<long> plain = A;
    sort->plain(plain.data(), plain.size());
    EXPECT_EQ(plain, expected) << name;
    EXPECT_NO_THROW(sortbench::lab::count(*sort, A.data(), A.size())) << name;
  }
}

// What the partition variants are shipped for: a run of equal values costs them about n log2 n
// comparisons (Hoare's halves it) or n (three-way's one pass), where Lomuto's makes n^2 / 2.
TEST(Variants, SplitRunsOfEqualValuesWithoutQuadraticWork) {
  const std::vector<long> equal(4'096, -7);
  EXPECT_LE(labCounts("hoare", equal).comparisons, 2u * 4'096 * 12);
  EXPECT_EQ(labCounts("three_way", equal).comparisons, 2u * 4'096);
  EXPECT_EQ(labCounts("lomuto", equal).comparisons, 4'096u * 4'095 / 2);
}

INSTANTIATE_TEST_SUITE_P(Lab, Proof, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// A variant's stack grows with log2 n, recursing into the smaller part of each partition or
// halving: on a thread of 256 KiB it sorts 50,000 elements of every shape that drives its
// partitions to their worst, where recursing into the larger part would go 50,000 calls deep.
// The plain instantiation: the depth is the code's, alike in both, and the quadratic ones take a
// second plain where they would take several counted.
constexpr std::size_t kSmallStack = std::size_t{256} * 1024;
constexpr std::size_t kDeep = 50'000;

// What the thread sorts; cppcheck does not follow it through the thread's argument.
struct Job {
  // cppcheck-suppress unusedStructMember
  const sortbench::lab::Entry* sort;
  // cppcheck-suppress unusedStructMember
  std::vector<long>* A;
};

// Sorts A with sort on a thread of kSmallStack bytes, and ends the process: status 0 when A
// comes out ascending. An overflow ends it by SIGSEGV.
[[noreturn]] void sortOnASmallStack(const sortbench::lab::Entry* sort, std::vector<long> A) {
  pthread_attr_t attributes;
  pthread_t thread;
  Job job{sort, &A};
  if (pthread_attr_init(&attributes) != 0 ||
      pthread_attr_setstacksize(&attributes, kSmallStack) != 0 ||
      pthread_create(
          &thread, &attributes,
          [](void* p) -> void* {
            const Job& j = *static_cast<Job*>(p);
            j.sort->plain(j.A->data(), j.A->size());
            return nullptr;
          },
          &job) != 0 ||
      pthread_join(thread, nullptr) != 0) {
    std::_Exit(3);
  }
  std::_Exit(std::is_sorted(A.begin(), A.end()) ? 0 : 2);
}

struct StackCase {
  std::string name;
  // cppcheck-suppress unusedStructMember
  std::vector<long> (*make)(std::size_t n);
};

void PrintTo(const StackCase& c, std::ostream* os) { *os << c.name; }

class SmallStack : public ::testing::TestWithParam<StackCase> {};

TEST_P(SmallStack, EveryVariantSortsDeepInputOnASmallStack) {
  const std::vector<long> A = GetParam().make(kDeep);
  for (const char* name : {"lomuto", "hoare", "three_way", "topdown_merge", "one_buffer_merge"}) {
    const sortbench::lab::Entry* sort = sortbench::lab::findSort(name);
    ASSERT_NE(sort, nullptr) << name;
    EXPECT_EXIT(sortOnASmallStack(sort, A), ::testing::ExitedWithCode(0), "") << name;
  }
}

// Ascending and descending arrays put a Lomuto or three-way pivot, the last element, at an end
// of its range, and Hoare's, the first, too; equal values do it to Lomuto's.
INSTANTIATE_TEST_SUITE_P(
    Lab, SmallStack,
    ::testing::Values(StackCase{"Ascending", ascending}, StackCase{"Descending", descending},
                      StackCase{"AllEqual",
                                [](std::size_t n) { return std::vector<long>(n, -5); }}),
    [](const auto& info) { return info.param.name; });

}  // namespace
