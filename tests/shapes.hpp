// Input shapes shared by the sort tests: each makes a deterministic array of n elements. The
// ordered ones are the tools' own (common/shapes.hpp).
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/shapes.hpp"

// Gives the sort tests a fixed list of named inputs, each with a length and a plain function that
// builds the array. Random entries go through uniform, which seeds its own generator from the
// arguments, so repeated calls yield the same data and rand() is not touched. Ordered entries go
// through named to the tools' own filler. A test walks shapes() and calls make with the entry's n.
struct Shape {
  std::string name;
  std::size_t n;
  std::vector<long> (*make)(std::size_t n);
};

inline void PrintTo(const Shape& s, std::ostream* os) { *os << s.name << "/" << s.n; }

inline std::vector<long> uniform(std::size_t n, long lo, long hi) {
  // The bounds are converted to unsigned first, because hi - lo would overflow a long for the full
  // range. There the difference is 2^64 - 1. For n = 1000 over 0 to 2 the seed is 7919002. Ranges
  // of equal width and length share a seed.
  std::mt19937_64 gen(n * 7919 + static_cast<std::size_t>(hi) - static_cast<std::size_t>(lo));
  std::uniform_int_distribution<long> pick(lo, hi);
  std::vector<long> v(n);
  std::generate(v.begin(), v.end(), [&] { return pick(gen); });
  return v;
}

// The tools' shape kind, with parameter param.
template <common::ShapeKind kind, std::uint64_t param = 0>
std::vector<long> named(std::size_t n) {
  // Kind and parameter are template arguments so that each instantiation fits the plain function
  // pointer in Shape, which can carry no captured state.
  std::vector<long> v(n);
  common::fillNamedShape({kind, param}, v.data(), n);
  return v;
}

inline std::vector<long> ascending(std::size_t n) { return named<common::ShapeKind::ascending>(n); }

inline std::vector<long> descending(std::size_t n) {
  return named<common::ShapeKind::descending>(n);
}

// The full range of long, with both extremes present more than once.
inline std::vector<long> extremes(std::size_t n) {
  std::vector<long> v = uniform(n, LONG_MIN, LONG_MAX);
  // Places 0, 10, 20 get the minimum and 5, 15, 25 the maximum, so both occur twice only from n =
  // 16 on.
  for (std::size_t i = 0; i < n; i += 5) {
    v[i] = (i / 5) % 2 == 0 ? LONG_MIN : LONG_MAX;
  }
  return v;
}

inline const std::vector<Shape>& shapes() {
  // Built on the first call and kept until exit, so the returned reference stays valid. The
  // lambdas capture nothing, which lets them convert to function pointers.
  static const std::vector<Shape> all = {
      {"Empty", 0, [](std::size_t) { return std::vector<long>{}; }},
      {"One", 1, [](std::size_t) { return std::vector<long>{42}; }},
      {"TwoDescending", 2,
       [](std::size_t) {
         // The fixed arrays ignore their argument, so the n of such an entry must be kept equal to
         // the length written here.
         return std::vector<long>{2, 1};
       }},
      {"TwoAscending", 2,
       [](std::size_t) {
         return std::vector<long>{1, 2};
       }},
      {"ThreeValues", 1000, [](std::size_t n) { return uniform(n, 0, 2); }},
      {"ProgramData", 3001, [](std::size_t n) { return uniform(n, -299, 0); }},
      {"FullRange", 1001, extremes},
      {"MinMaxOnly", 64,
       [](std::size_t n) {
         std::vector<long> v = uniform(n, 0, 1);
         for (long& x : v) {
           x = x == 0 ? LONG_MIN : LONG_MAX;
         }
         return v;
       }},
      {"Ascending", 1000, named<common::ShapeKind::ascending>},
      {"Descending", 1001, named<common::ShapeKind::descending>},
      {"AllEqual", 777, named<common::ShapeKind::allEqual>},
      {"PipeOrgan", 1001, named<common::ShapeKind::pipeOrgan>},
      {"Sawtooth", 1000, named<common::ShapeKind::sawtooth, 37>},
      {"PushFront", 999, named<common::ShapeKind::pushFront>},
      {"Alternating", 1001, named<common::ShapeKind::alternating>},
      {"MedianOf3Killer", 1002, named<common::ShapeKind::medianOf3Killer>},
      // Teeth of equal values across them, which the tools' sawtooth has not.
      {"Saw", 1000,
       [](std::size_t n) {
         std::vector<long> v(n);
         for (std::size_t i = 0; i < n; ++i) {
           // The value 5 recurs at 5, 42, 79 and so on. The last of the 1000 elements starts a new
           // tooth, with value 0.
           v[i] = static_cast<long>(i % 37);
         }
         return v;
       }},
  };
  return all;
}
