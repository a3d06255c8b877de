// The benchmark's inputs: the tools' shapes (common/shapes.hpp), each from fixed seeds so that
// two runs sort the same data.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <vector>

#include <sortbench/utils.hpp>

#include "common/phases.hpp"
#include "common/shapes.hpp"
#include "common/stretch.hpp"

namespace bench {

using common::ShapeKind;

// One input shape of the suite, named as its entries name it, and the largest size at which
// the quadratic sorts time it: log2 of the size, where one sort takes about a second.
struct SuiteShape {
  const char* name;
  common::Shape shape;
  long values;  // the run's draw's, for random
  int quicksortLargest;
  int insertionLargest;
};

inline constexpr int kSmallest = 10;
inline constexpr int kLargest = 21;

// The run's draw at the program's 300 values and at 16, then every other shape. A range of k
// equal elements costs the quicksort k^2 / 2 steps, and sorted input is one such range, as
// the ordered shapes are nearly; insertion sort runs fast wherever a key moves a bounded way.
inline const SuiteShape kShapes[] = {
    {"program", {ShapeKind::random}, common::kValueBound, 20, 16},
    {"full_range", {ShapeKind::fullRange}, 0, kLargest, 16},
    {"distinct16", {ShapeKind::random}, 16, 18, 16},
    {"ascending", {ShapeKind::ascending}, 0, 16, kLargest},
    {"descending", {ShapeKind::descending}, 0, 16, 16},
    {"all_equal", {ShapeKind::allEqual}, 0, 16, kLargest},
    {"pipe_organ", {ShapeKind::pipeOrgan}, 0, 16, 16},
    {"sawtooth:1000", {ShapeKind::sawtooth, 1000}, 0, 20, 20},
    {"push_front", {ShapeKind::pushFront}, 0, 16, kLargest},
    {"alternating", {ShapeKind::alternating}, 0, 16, kLargest},
    {"median_of_3_killer", {ShapeKind::medianOf3Killer}, 0, 16, 16},
    {"few_swaps:3", {ShapeKind::fewSwaps, 3}, 0, 16, kLargest},
    {"random_tail:10", {ShapeKind::randomTail, 10}, 0, 16, kLargest},
    {"percent_random:1", {ShapeKind::percentRandom, 1}, 0, 16, 18},
};

inline constexpr unsigned kSeed = 20261221;

// The program's own data: listeAlea's values over a seeded rand(), as a phase fills them.
inline std::vector<long> programData(std::size_t n, unsigned seed = kSeed) {
  std::vector<long> v(n);
  std::srand(seed);
  sortbench::listeAlea(v.data(), n, common::kValueBound);
  return v;
}

// One input of the shape; variant picks one of several inputs of the same shape and size.
inline std::vector<long> makeInput(const SuiteShape& shape, std::size_t n, unsigned variant = 0) {
  std::vector<long> v(n);
  std::srand(kSeed + variant);
  common::fillShape(shape.shape, v.data(), n, shape.values);
  return v;
}

// Different inputs of the shape, as many as common::inputsFor(n) takes; of an ordered shape
// they are all alike.
inline std::vector<std::vector<long>> makeInputs(const SuiteShape& shape, std::size_t n) {
  const std::size_t count = common::inputsFor(n);
  std::vector<std::vector<long>> inputs;
  for (std::size_t k = 0; k < count; ++k) {
    inputs.push_back(makeInput(shape, n, static_cast<unsigned>(k)));
  }
  return inputs;
}

}  // namespace bench
