/*
 * Turns a shape's text into a kind and a parameter, and back, and fills arrays with the named
 * shapes. The table kShapes drives it all: parsing takes names, bounds and fallbacks from its
 * rows, and filling takes from the row's ordered flag which of two fillers runs. One filler
 * computes values from the index alone; the other consumes rand()'s shared sequence, so the number
 * and order of its draws decide the array that a seed gives.
 */
#include "common/shapes.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace common {

namespace {

constexpr std::uint64_t kDraws = std::uint64_t{RAND_MAX} + 1;

// A draw from [0, m), m >= 1: rand() mod m, or two draws made one for m past RAND_MAX + 1.
std::uint64_t below(std::uint64_t m) {
  auto r = static_cast<std::uint64_t>(std::rand());
  if (m > kDraws) {
    // The first draw counts whole blocks of kDraws and the second the place within one, so with a
    // 31-bit rand() the result stays below 2^62 and cannot overflow.
    r = r * kDraws + static_cast<std::uint64_t>(std::rand());
  }
  return r % m;
}

long at(std::size_t i) { return static_cast<long>(i); }

void ascending(long* T, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    T[i] = at(i);
  }
}

// Each run [t RUN, (t + 1) RUN) of [0, n) reversed, the last one as long as what is left.
void sawtooth(long* T, std::size_t n, std::uint64_t run) {
  // run must be at least 1, or first would never advance. Stepping by what is left makes first end
  // at n exactly. With n = 5 and run = 3 the array is 2, 1, 0, 4, 3.
  for (std::size_t first = 0; first < n; first += std::min<std::uint64_t>(run, n - first)) {
    const std::size_t last = first + std::min<std::uint64_t>(run, n - first);
    for (std::size_t i = first; i < last; ++i) {
      T[i] = at(first + (last - 1 - i));
    }
  }
}

// Musser's killer of m = 4 floor(n / 4) elements, k = m / 2: at an even j < k the value j, at an
// odd one k + j - 1, and at k + j the value 2j + 1; then m, ..., n - 1.
void medianOf3Killer(long* T, std::size_t n) {
  // Rounding to a multiple of 4 keeps k even, so the odd places get even values from k up and no
  // value repeats. For n = 10, m = 8 and k = 4: 0, 4, 2, 6, 1, 3, 5, 7, then 8, 9.
  const std::size_t m = n - n % 4;
  const std::size_t k = m / 2;
  for (std::size_t j = 0; j < k; ++j) {
    T[j] = at(j % 2 == 0 ? j : k + j - 1);
    T[k + j] = at(2 * j + 1);
  }
  for (std::size_t i = m; i < n; ++i) {
    T[i] = at(i);
  }
}

// Three draws make the 64 bits of a long: 31, 31 and the low 2 of the last.
long anyLong() {
  // Separate statements fix the order of the draws; calls within one expression could run in any
  // order and change the array for a seed.
  const auto high = static_cast<std::uint64_t>(std::rand());
  const auto middle = static_cast<std::uint64_t>(std::rand());
  const auto low = static_cast<std::uint64_t>(std::rand());
  return static_cast<long>(high << 33 | middle << 2 | (low & 3));
}

// Only the sawtooth reads param. An empty array enters no loop, so n - 1 is never taken of 0.
void fillOrdered(ShapeKind kind, long* T, std::size_t n, std::uint64_t param) {
  switch (kind) {
    case ShapeKind::descending:
      for (std::size_t i = 0; i < n; ++i) {
        T[i] = at(n - 1 - i);
      }
      return;
    case ShapeKind::allEqual:
      std::fill(T, T + n, 0L);
      return;
    case ShapeKind::pipeOrgan:
      for (std::size_t i = 0; i < n; ++i) {
        T[i] = at(std::min(i, n - 1 - i));
      }
      return;
    case ShapeKind::sawtooth:
      sawtooth(T, n, param);
      return;
    case ShapeKind::pushFront:
      for (std::size_t i = 0; i < n; ++i) {
        T[i] = at(i + 1 == n ? 0 : i + 1);
      }
      return;
    case ShapeKind::alternating:
      // The last element of an odd count has no partner, and stays.
      for (std::size_t i = 0; i < n; ++i) {
        // Flipping the lowest bit pairs 0 with 1 and 2 with 3: n = 5 gives 1, 0, 3, 2, 4.
        T[i] = at((i ^ 1) < n ? i ^ 1 : i);
      }
      return;
    case ShapeKind::medianOf3Killer:
      medianOf3Killer(T, n);
      return;
    default:
      ascending(T, n);
      return;
  }
}

void fillDrawn(ShapeKind kind, long* T, std::size_t n, std::uint64_t param) {
  if (kind == ShapeKind::fullRange) {
    std::generate(T, T + n, anyLong);
    return;
  }
  ascending(T, n);
  // below(n) divides by n, so an empty array must leave before any draw.
  if (n == 0) {
    return;
  }
  switch (kind) {
    case ShapeKind::fewSwaps:
      for (std::uint64_t k = 0; k < param; ++k) {
        // The first place is drawn in its own statement to come before the second. The two may
        // coincide, and that exchange changes nothing.
        const std::uint64_t i = below(n);
        std::swap(T[i], T[below(n)]);
      }
      return;
    case ShapeKind::randomTail:
      // Capping at n keeps the subtraction from wrapping: a larger parameter redraws the whole
      // array.
      for (std::size_t i = n - std::min<std::uint64_t>(param, n); i < n; ++i) {
        T[i] = static_cast<long>(below(n));
      }
      return;
    case ShapeKind::percentRandom:
      // This is floor(n * param / 100) without forming n * param, which could overflow: n = 250
      // and param = 3 give 6 + 1 = 7. Places may repeat, so fewer elements may change.
      for (std::uint64_t k = 0; k < n / 100 * param + n % 100 * param / 100; ++k) {
        const std::uint64_t i = below(n);
        T[i] = static_cast<long>(below(n));
      }
      return;
    default:
      return;
  }
}

}  // namespace

// The search result is dereferenced unchecked, so every ShapeKind needs its row in kShapes.
const ShapeInfo& shapeInfo(ShapeKind kind) noexcept {
  return *std::find_if(kShapes.begin(), kShapes.end(),
                       [kind](const ShapeInfo& s) { return s.kind == kind; });
}

std::string shapeName(const Shape& shape) {
  const ShapeInfo& s = shapeInfo(shape.kind);
  return s.param == nullptr ? s.name : std::string(s.name) + ":" + std::to_string(shape.param);
}

std::optional<Shape> parseShape(std::string_view text, std::string* why) {
  const auto refuse = [why](std::string reason) {
    if (why != nullptr) {
      *why = std::move(reason);
    }
    return std::nullopt;
  };
  const std::size_t colon = text.find(':');
  // Without a colon, substr takes the whole text as the name.
  const std::string_view name = text.substr(0, colon);
  const auto* s = std::find_if(kShapes.begin(), kShapes.end(),
                               [name](const ShapeInfo& i) { return name == i.name; });
  if (s == kShapes.end()) {
    std::string names;
    for (const ShapeInfo& i : kShapes) {
      names += std::string(names.empty() ? "" : ", ") + i.name;
    }
    return refuse("no shape '" + std::string(name) + "' (" + names + ")");
  }
  if (colon == std::string_view::npos) {
    return Shape{s->kind, s->fallback};
  }
  if (s->param == nullptr) {
    return refuse("shape " + std::string(name) + " takes no parameter");
  }
  const std::string_view param = text.substr(colon + 1);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(param.data(), param.data() + param.size(), value);
  // An empty parameter, a sign or a number too large for 64 bits fails in from_chars; the end
  // check refuses trailing characters, as in "10x" or a second colon.
  if (error != std::errc() || end != param.data() + param.size() || value < s->least ||
      value > s->most) {
    return refuse(std::string(name) + ":" + s->param + ": '" + std::string(param) +
                  "' is not a whole number from " + std::to_string(s->least) + " to " +
                  std::to_string(s->most));
  }
  return Shape{s->kind, value};
}

void fillNamedShape(const Shape& shape, long* T, std::size_t n) {
  if (shapeInfo(shape.kind).ordered) {
    fillOrdered(shape.kind, T, n, shape.param);
  } else {
    fillDrawn(shape.kind, T, n, shape.param);
  }
}

}  // namespace common
