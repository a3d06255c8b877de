// The tools' input shapes: the names they read, the arrays they make, and what they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include <sortbench/utils.hpp>

#include "common/shapes.hpp"

namespace {

using common::Shape;
using common::ShapeKind;

// Checks shape names against their parsed form, ordered shapes against exact arrays, and drawn
// shapes by how far they stray from ascending order. The arrays come from filled, which passes the
// same value bound of 300 each time. Drawn shapes take their numbers from rand(), whose state is
// shared by the whole process, so the order of srand calls and fills decides what a test sees.
struct Reading {
  const char* text;
  std::optional<Shape> shape;
  const char* why;  // the start of the reason, when it is refused
};

// A parameter left out takes the shape's default, 10 for the sawtooth. The limits are tried on
// both sides: 4294967295 is read and 4294967296 refused.
const Reading kReadings[] = {
    {"ascending", Shape{ShapeKind::ascending, 0}, ""},
    {"random", Shape{ShapeKind::random, 0}, ""},
    {"sawtooth", Shape{ShapeKind::sawtooth, 10}, ""},
    {"sawtooth:1", Shape{ShapeKind::sawtooth, 1}, ""},
    {"sawtooth:4294967295", Shape{ShapeKind::sawtooth, 4'294'967'295}, ""},
    {"few_swaps:0", Shape{ShapeKind::fewSwaps, 0}, ""},
    {"percent_random:100", Shape{ShapeKind::percentRandom, 100}, ""},
    {"", std::nullopt, "no shape '' (random, ascending,"},
    {"Ascending", std::nullopt, "no shape 'Ascending'"},
    {"ascending:3", std::nullopt, "shape ascending takes no parameter"},
    {"sawtooth:0", std::nullopt, "sawtooth:RUN: '0' is not a whole number from 1 to 4294967295"},
    {"sawtooth:4294967296", std::nullopt, "sawtooth:RUN: '4294967296' is not a whole number"},
    {"sawtooth:", std::nullopt, "sawtooth:RUN: '' is not"},
    {"sawtooth:-1", std::nullopt, "sawtooth:RUN: '-1' is not"},
    {"sawtooth:+4", std::nullopt, "sawtooth:RUN: '+4' is not"},
    {"sawtooth:4x", std::nullopt, "sawtooth:RUN: '4x' is not"},
    {"percent_random:101", std::nullopt, "percent_random:P: '101' is not a whole number from 0"},
};

TEST(ParseShape, ReadsNamesAndParametersAndSaysWhatIsWrong) {
  for (const Reading& r : kReadings) {
    std::string why;
    const std::optional<Shape> got = common::parseShape(r.text, &why);
    EXPECT_EQ(got, r.shape) << r.text;
    // Only the start is compared, which lets a row quote as much of the message as matters. For
    // accepted rows the expected start is empty and matches anything, so nothing is checked about
    // why there.
    EXPECT_TRUE(why.starts_with(r.why)) << r.text << ": " << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << r.text;
  }
}

TEST(ParseShape, ReadsBackEveryNameItWrites) {
  for (const common::ShapeInfo& s : common::kShapes) {
    // The largest allowed parameter is written and read back. A shape that takes none must carry 0
    // to compare equal with what the parser returns.
    const Shape shape{s.kind, s.param != nullptr ? s.most : 0};
    EXPECT_EQ(common::parseShape(common::shapeName(shape)), shape) << s.name;
    EXPECT_EQ(common::parseShape(s.name), (Shape{s.kind, s.fallback})) << s.name;
  }
}

// The array starts out as -1, a value outside [0, n), so a place the fill forgets shows up in the
// range checks as well as in the exact ones.
std::vector<long> filled(const Shape& shape, std::size_t n) {
  std::vector<long> A(n, -1);
  common::fillShape(shape, A.data(), n, 300);
  return A;
}

struct Picture {
  Shape shape;
  std::vector<long> ten;  // the shape at 10 elements
};

// The sawtooth of 4 reverses each run of four ascending values and then the short rest, 9 and 8. A
// run of 1 changes nothing, and a run of the whole length is plain descending order. The
// median-of-3 killer covers the first 8 places here and leaves 8 and 9 where they are.
const Picture kPictures[] = {
    {{ShapeKind::ascending}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {{ShapeKind::descending}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    {{ShapeKind::allEqual}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {{ShapeKind::pipeOrgan}, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0}},
    {{ShapeKind::sawtooth, 4}, {3, 2, 1, 0, 7, 6, 5, 4, 9, 8}},
    {{ShapeKind::sawtooth, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    {{ShapeKind::sawtooth, 10}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
    {{ShapeKind::pushFront}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}},
    {{ShapeKind::alternating}, {1, 0, 3, 2, 5, 4, 7, 6, 9, 8}},
    {{ShapeKind::medianOf3Killer}, {0, 4, 2, 6, 1, 3, 5, 7, 8, 9}},
};

TEST(OrderedShapes, MakeTheirArrays) {
  for (const Picture& p : kPictures) {
    EXPECT_EQ(filled(p.shape, 10), p.ten) << common::shapeName(p.shape);
  }
  // An odd count: the pipe organ's top is single, the alternating's last element alone.
  EXPECT_EQ(filled({ShapeKind::pipeOrgan}, 5), (std::vector<long>{0, 1, 2, 1, 0}));
  EXPECT_EQ(filled({ShapeKind::alternating}, 5), (std::vector<long>{1, 0, 3, 2, 4}));
  // Musser's sequence itself, of 16.
  EXPECT_EQ(filled({ShapeKind::medianOf3Killer}, 16),
            (std::vector<long>{0, 8, 2, 10, 4, 12, 6, 14, 1, 3, 5, 7, 9, 11, 13, 15}));
}

// The next value rand() gives after seeding with seed and filling n elements with shape.
int nextDraw(const Shape& shape, unsigned seed, std::size_t n) {
  std::srand(seed);
  // The array is dropped; the fill is run only for its effect on the rand() sequence.
  filled(shape, n);
  return std::rand();
}

TEST(OrderedShapes, DrawNothingAndFillEverySize) {
  std::srand(7);
  // The first value after seeding with 7. A fill that draws nothing leaves this value as the next
  // one, while a single draw would move the sequence past it.
  const int first = std::rand();
  for (const common::ShapeInfo& s : common::kShapes) {
    if (!s.ordered) {
      continue;
    }
    EXPECT_EQ(nextDraw({s.kind, s.fallback}, 7, 1000), first) << s.name;
    for (std::size_t n = 0; n <= 9; ++n) {
      const std::vector<long> A = filled({s.kind, s.fallback}, n);
      // A permutation of [0, n) but for the zeros and the organ's pairs: a multiset of [0, n).
      EXPECT_TRUE(std::all_of(A.begin(), A.end(),
                              [n](long x) {
                                // The sign is tested before the cast, since a negative value would
                                // turn into a huge unsigned one. For n = 0 the predicate is never
                                // called and the check holds.
                                return x >= 0 &&
                                       static_cast<std::size_t>(x) < std::max<std::size_t>(n, 1);
                              }))
          << s.name << " of " << n;
    }
  }
}

TEST(Random, IsListeAleasDraw) {
  std::srand(11);
  std::vector<long> want(500);
  sortbench::listeAlea(want.data(), want.size(), 300);
  // Seeding again restarts the sequence; otherwise the fill would continue after the draws made by
  // listeAlea and could not match.
  std::srand(11);
  EXPECT_EQ(filled({ShapeKind::random}, 500), want);
}

// How many places of A hold another value than ascending order does.
std::size_t changed(const std::vector<long>& A) {
  std::size_t k = 0;
  for (std::size_t i = 0; i < A.size(); ++i) {
    k += static_cast<std::size_t>(A[i] != static_cast<long>(i));
  }
  return k;
}

TEST(DrawnShapes, ChangeAscendingOrderAsTheyPromise) {
  constexpr std::size_t n = 10'000;
  std::srand(3);
  std::vector<long> swapped = filled({ShapeKind::fewSwaps, 5}, n);
  // Five exchanges touch at most ten places, and fewer when they overlap.
  EXPECT_LE(changed(swapped), 10u);
  EXPECT_GT(changed(swapped), 0u);
  // Both places drawn: the values travel far, not to a neighbour.
  std::size_t far = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // In ascending order each value equals its index, so the difference is the distance it was
    // moved. An exchange of neighbours would give only 1.
    far = std::max<std::size_t>(
        far, static_cast<std::size_t>(std::labs(swapped[i] - static_cast<long>(i))));
  }
  EXPECT_GT(far, 100u);
  std::sort(swapped.begin(), swapped.end());
  EXPECT_EQ(changed(swapped), 0u) << "an exchange keeps the values";

  const std::vector<long> tail = filled({ShapeKind::randomTail, 40}, n);
  // The slice begins at index 0, which changed needs, as it compares each value with its position
  // in the vector it is given.
  EXPECT_EQ(changed({tail.begin(), tail.end() - 40}), 0u);
  // A drawn value may happen to equal its index and count as unchanged, so the bound stays below
  // 40.
  EXPECT_GT(changed(tail), 30u);

  const std::vector<long> percent = filled({ShapeKind::percentRandom, 3}, n);
  // Three percent of 10,000 is 300 places at most. The lower bound leaves room for draws that
  // change nothing.
  EXPECT_LE(changed(percent), 300u);
  EXPECT_GT(changed(percent), 250u);
  // Pointers, because a list of the vectors themselves would copy them.
  for (const std::vector<long>* A : {&tail, &percent}) {
    EXPECT_TRUE(std::all_of(A->begin(), A->end(),
                            [](long x) { return x >= 0 && x < static_cast<long>(n); }));
  }
  // Everything drawn again: K and P past what the array holds.
  EXPECT_GT(changed(filled({ShapeKind::randomTail, 4'294'967'295}, 50)), 40u);
  EXPECT_GT(changed(filled({ShapeKind::percentRandom, 100}, 50)), 20u);
}

TEST(DrawnShapes, DrawFromTheSequenceTheCallerSeeded) {
  for (const ShapeKind kind : {ShapeKind::fewSwaps, ShapeKind::randomTail, ShapeKind::percentRandom,
                               ShapeKind::fullRange}) {
    const Shape shape{kind, common::shapeInfo(kind).fallback};
    std::srand(5);
    const std::vector<long> first = filled(shape, 3000);
    // Filled without seeding again, so it must continue the sequence and differ from the first. A
    // fill that seeded rand() itself would make the two equal.
    const std::vector<long> second = filled(shape, 3000);
    std::srand(5);
    EXPECT_EQ(filled(shape, 3000), first) << common::shapeName(shape);
    EXPECT_NE(second, first) << common::shapeName(shape);
    EXPECT_TRUE(filled(shape, 0).empty());
  }
  std::srand(9);
  const std::vector<long> wide = filled({ShapeKind::fullRange}, 3000);
  EXPECT_LT(*std::min_element(wide.begin(), wide.end()), LONG_MIN / 2);
  EXPECT_GT(*std::max_element(wide.begin(), wide.end()), LONG_MAX / 2);
  // Every one of the 64 bits is set somewhere and clear somewhere.
  const auto orBits = std::accumulate(wide.begin(), wide.end(), std::uint64_t{0},
                                      [](std::uint64_t a, long x) { return a | x; });
  // Starts from all ones, which leave the first AND unchanged, as zero does for OR. A bit that is
  // set in all the values would survive here, and one that is clear in all of them would be
  // missing from orBits. The C standard lets RAND_MAX be as small as 32767, so a single rand()
  // call need not reach the high bits.
  const auto andBits = std::accumulate(wide.begin(), wide.end(), ~std::uint64_t{0},
                                       [](std::uint64_t a, long x) { return a & x; });
  EXPECT_EQ(orBits, ~std::uint64_t{0});
  EXPECT_EQ(andBits, 0u);
}

}  // namespace
