// The benchmark's input shapes, from fixed seeds so that two runs sort the same data.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <sortbench/utils.hpp>

#include "common/phases.hpp"
#include "common/stretch.hpp"

namespace bench {

enum class Shape { Program, FullRange, Distinct16, Ascending, Descending, AllEqual, Saw };

struct ShapeInfo {
  Shape shape;
  const char* name;
};

inline constexpr ShapeInfo kShapes[] = {
    {Shape::Program, "program"},       {Shape::FullRange, "full_range"},
    {Shape::Distinct16, "distinct16"}, {Shape::Ascending, "ascending"},
    {Shape::Descending, "descending"}, {Shape::AllEqual, "all_equal"},
    {Shape::Saw, "saw1000"},
};

// The program's own data: listeAlea's values over a seeded rand(), as a phase fills them.
inline std::vector<long> programData(std::size_t n, unsigned seed = 20261221) {
  std::vector<long> v(n);
  std::srand(seed);
  sortbench::listeAlea(v.data(), n, common::kValueBound);
  return v;
}

// One input of the shape; variant picks one of several inputs of the same shape and size.
inline std::vector<long> makeInput(Shape shape, std::size_t n, unsigned variant = 0) {
  std::mt19937_64 gen(n * 1000 + variant);
  std::vector<long> v(n);
  switch (shape) {
    case Shape::Program:
      return programData(n, 20261221 + variant);
    case Shape::FullRange:
      std::generate(v.begin(), v.end(), [&gen] { return static_cast<long>(gen()); });
      break;
    case Shape::Distinct16:
      std::generate(v.begin(), v.end(), [&gen] { return static_cast<long>(gen() % 16); });
      break;
    case Shape::Ascending:
    case Shape::Descending:
      for (std::size_t i = 0; i < n; ++i) {
        v[i] = static_cast<long>(i);
      }
      if (shape == Shape::Descending) {
        std::reverse(v.begin(), v.end());
      }
      break;
    case Shape::AllEqual:
      std::fill(v.begin(), v.end(), -7);
      break;
    case Shape::Saw:
      for (std::size_t i = 0; i < n; ++i) {
        v[i] = static_cast<long>(i % 1000);
      }
      break;
  }
  return v;
}

// Different inputs of the shape, as many as common::inputsFor(n) takes.
inline std::vector<std::vector<long>> makeInputs(Shape shape, std::size_t n) {
  const std::size_t count = common::inputsFor(n);
  std::vector<std::vector<long>> inputs;
  for (std::size_t k = 0; k < count; ++k) {
    inputs.push_back(makeInput(shape, n, static_cast<unsigned>(k)));
  }
  return inputs;
}

}  // namespace bench
