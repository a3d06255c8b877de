// The exact counts on the ordered shapes against the counting build's routines, shape by
// shape over sizes from 0 up, odd and even, each size counted once.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include <sortbench/tris.hpp>

#include "common/shapes.hpp"
#include "counters.hpp"
#include "exact.hpp"
#include "model.hpp"

namespace {

using common::ShapeKind;
using instrumented::counters;
using model::Order;

struct Case {
  const char* name;
  ShapeKind shape;
  Order order;
  std::uint64_t run;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Every ordered shape, and teeth from one element (ascending) to more than the largest size
// (descending).
const Case kCases[] = {
    {"Ascending", ShapeKind::ascending, Order::ascending, 0},
    {"Descending", ShapeKind::descending, Order::descending, 0},
    {"AllEqual", ShapeKind::allEqual, Order::allEqual, 0},
    {"PipeOrgan", ShapeKind::pipeOrgan, Order::pipeOrgan, 0},
    {"PushFront", ShapeKind::pushFront, Order::pushFront, 0},
    {"Alternating", ShapeKind::alternating, Order::alternating, 0},
    {"MedianOf3Killer", ShapeKind::medianOf3Killer, Order::medianOf3Killer, 0},
    {"Sawtooth1", ShapeKind::sawtooth, Order::sawtooth, 1},
    {"Sawtooth2", ShapeKind::sawtooth, Order::sawtooth, 2},
    {"Sawtooth3", ShapeKind::sawtooth, Order::sawtooth, 3},
    {"Sawtooth7", ShapeKind::sawtooth, Order::sawtooth, 7},
    {"Sawtooth10", ShapeKind::sawtooth, Order::sawtooth, 10},
    {"Sawtooth64", ShapeKind::sawtooth, Order::sawtooth, 64},
    {"Sawtooth5000", ShapeKind::sawtooth, Order::sawtooth, 5000},
};

// 0 to 70 one by one, then sizes around powers of two and a few odd ones far from them.
std::vector<std::size_t> sizes() {
  std::vector<std::size_t> n(71);
  std::iota(n.begin(), n.end(), std::size_t{0});
  const std::initializer_list<std::size_t> far = {127,  128,  129,  255,  256,  257,  333,  1000,
                                                  1001, 1023, 1024, 1025, 2047, 2048, 2049, 3001};
  n.insert(n.end(), far.begin(), far.end());
  return n;
}

std::vector<long> filled(const Case& c, std::size_t n) {
  std::vector<long> A(n);
  common::fillShape({c.shape, c.run}, A.data(), n, 1);
  return A;
}

class ExactCounts : public ::testing::TestWithParam<Case> {};

TEST_P(ExactCounts, QuicksortMakesThem) {
  for (const std::size_t n : sizes()) {
    std::vector<long> A = filled(GetParam(), n);
    instrumented::reset();
    sortbench::triRapide(A.data(), n);
    const model::ExactQuicksort want = model::exact(GetParam().order, n, GetParam().run).quicksort;
    const instrumented::QuicksortCounts& got = counters.quicksort;
    ASSERT_EQ(got.comparisons, want.comparisons) << "n = " << n;
    ASSERT_EQ(got.exchanges, want.exchanges) << "n = " << n;
    ASSERT_EQ(got.partitions, want.partitions) << "n = " << n;
    ASSERT_EQ(got.partitionDepth, want.partitionDepth) << "n = " << n;
    ASSERT_EQ(got.stackDepth, want.stackDepth) << "n = " << n;
  }
}

TEST_P(ExactCounts, MergeSortMakesThem) {
  for (const std::size_t n : sizes()) {
    std::vector<long> A = filled(GetParam(), n);
    instrumented::reset();
    sortbench::triFusion(A.data(), n);
    ASSERT_EQ(counters.merge.comparisons,
              model::exact(GetParam().order, n, GetParam().run).mergeComparisons)
        << "n = " << n;
    ASSERT_EQ(counters.merge.copies, model::mergeCopies(n)) << "n = " << n;
  }
}

TEST_P(ExactCounts, InsertionSortMakesThem) {
  for (const std::size_t n : sizes()) {
    std::vector<long> A = filled(GetParam(), n);
    instrumented::reset();
    sortbench::triInsertion(A.data(), n);
    const model::ExactInsertion want = model::exact(GetParam().order, n, GetParam().run).insertion;
    ASSERT_EQ(counters.insertion.comparisons, want.comparisons) << "n = " << n;
    ASSERT_EQ(counters.insertion.shifts, want.shifts) << "n = " << n;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ExactCounts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The digit sum's closed form against the bits counted one number at a time, past a carry into
// every bit of the first twenty.
TEST(DigitSum, IsTheBitsBelowN) {
  std::uint64_t bits = 0;
  for (std::uint64_t n = 0; n <= (1 << 20) + 3; ++n) {
    ASSERT_EQ(model::digitSum(n), bits) << "n = " << n;
    bits += static_cast<std::uint64_t>(__builtin_popcountll(n));
  }
}

}  // namespace
