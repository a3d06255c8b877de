// The inputs the tools sort: the run's own draw, `random`, and named shapes beside it. Each is a
// deterministic function of its size, its parameter and, for a shape that draws, of rand()'s
// sequence from where the caller seeded it; a shape that only orders [0, n) draws nothing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <sortbench/utils.hpp>

namespace common {

enum class ShapeKind : std::uint8_t {
  random,
  ascending,
  descending,
  allEqual,
  pipeOrgan,
  sawtooth,
  pushFront,
  alternating,
  medianOf3Killer,
  fewSwaps,
  randomTail,
  percentRandom,
  fullRange,
};

// A shape's name, its parameter and what it is, as the help texts and the docs give them.
struct ShapeInfo {
  ShapeKind kind;
  const char* name;
  const char* param;  // the parameter's name, or null for a shape without one
  std::uint64_t least = 0;
  std::uint64_t most = 0;
  std::uint64_t fallback = 0;  // the parameter when the name comes alone
  bool ordered = false;        // [0, n) in an order of its own: no draw, an exact model
  const char* description = "";
};

// Every shape, `random` first, in the order the help texts list them.
inline constexpr std::array<ShapeInfo, 13> kShapes = {{
    {ShapeKind::random, "random", nullptr, 0, 0, 0, false,
     "the run's draw: listeAlea's -(rand() mod V), V from --values"},
    {ShapeKind::ascending, "ascending", nullptr, 0, 0, 0, true, "0, 1, ..., n - 1"},
    {ShapeKind::descending, "descending", nullptr, 0, 0, 0, true, "n - 1, ..., 1, 0"},
    {ShapeKind::allEqual, "all_equal", nullptr, 0, 0, 0, true, "n zeros"},
    {ShapeKind::pipeOrgan, "pipe_organ", nullptr, 0, 0, 0, true,
     "up then down: min(i, n - 1 - i), every value twice"},
    {ShapeKind::sawtooth, "sawtooth", "RUN", 1, 4'294'967'295, 10, true,
     "[0, n) with each run of RUN reversed: falling teeth, each above the last"},
    {ShapeKind::pushFront, "push_front", nullptr, 0, 0, 0, true,
     "1, 2, ..., n - 1, then 0: the first element pushed to the back"},
    {ShapeKind::alternating, "alternating", nullptr, 0, 0, 0, true,
     "1, 0, 3, 2, 5, 4, ...: down and up in turn, each pair exchanged"},
    {ShapeKind::medianOf3Killer, "median_of_3_killer", nullptr, 0, 0, 0, true,
     "Musser's sequence that defeats a median of three, then the rest ascending"},
    {ShapeKind::fewSwaps, "few_swaps", "K", 0, 4'294'967'295, 3, false,
     "ascending, then K exchanges of two places drawn at random"},
    {ShapeKind::randomTail, "random_tail", "K", 0, 4'294'967'295, 10, false,
     "ascending, its last K elements replaced by values drawn from [0, n)"},
    {ShapeKind::percentRandom, "percent_random", "P", 0, 100, 1, false,
     "ascending, then P% of n places drawn get values drawn from [0, n)"},
    {ShapeKind::fullRange, "full_range", nullptr, 0, 0, 0, false,
     "values drawn over all of long's range"},
}};

// A shape and its parameter (0 for a shape without one).
struct Shape {
  ShapeKind kind = ShapeKind::random;
  std::uint64_t param = 0;
  friend bool operator==(const Shape&, const Shape&) = default;
};

const ShapeInfo& shapeInfo(ShapeKind kind) noexcept;

// "NAME", or "NAME:PARAM" for a shape with a parameter: what parseShape reads back.
std::string shapeName(const Shape& shape);

// The shape that text names, "NAME" or "NAME:PARAM" (the fallback when PARAM is left out); on
// a bad name or parameter, none, and *why (when given) holds the reason in one line.
std::optional<Shape> parseShape(std::string_view text, std::string* why = nullptr);

// Fills [0, n) of T with shape, which is not `random`; a shape that draws takes rand()'s next
// values.
void fillNamedShape(const Shape& shape, long* T, std::size_t n);

// Fills [0, n) of T with shape: `random` is listeAlea(T, n, values), values in [1, RAND_MAX +
// 1], inline so that it comes from the library the caller links; the others ignore values.
inline void fillShape(const Shape& shape, long* T, std::size_t n, long values) {
  if (shape.kind == ShapeKind::random) {
    sortbench::listeAlea(T, n, values);
  } else {
    fillNamedShape(shape, T, n);
  }
}

}  // namespace common
