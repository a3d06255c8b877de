// The run's draws: the order in which its phases fill their arrays from the one seeded
// sequence, so that every tool that shows or counts a phase sorts the very array the phase
// sorts. The run's own draw is listeAlea's, the same in every build of the library; a shape
// (shapes.hpp) fills each phase's array in its place, drawing from the same sequence.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/shapes.hpp"
#include "heap_array.hpp"

namespace common {

// The three sorts, in the order of the phases that draw their arrays.
enum class Sort { insertion, quicksort, merge };
inline constexpr std::array kPhaseOrder = {Sort::insertion, Sort::quicksort, Sort::merge};

// The sort's name on the command line and in the output: insertion, quicksort or merge.
constexpr const char* sortName(Sort sort) noexcept {
  switch (sort) {
    case Sort::insertion:
      return "insertion";
    case Sort::quicksort:
      return "quicksort";
    case Sort::merge:
      return "merge";
  }
  return "";
}

// The sort whose sortName is name, if any.
constexpr std::optional<Sort> sortNamed(std::string_view name) noexcept {
  const auto* const sort = std::find_if(kPhaseOrder.begin(), kPhaseOrder.end(),
                                        [name](Sort t) { return name == sortName(t); });
  return sort == kPhaseOrder.end() ? std::nullopt : std::optional<Sort>(*sort);
}

// Seeds rand() with seed, then fills each phase's array of n elements with shape in the run's
// order (for `random`, values drawn from -(values - 1) to 0), handing it to take(sort, T)
// before the next is filled.
template <class Take>
void drawPhases(unsigned seed, std::size_t n, long values, const Shape& shape, Take&& take) {
  std::srand(seed);
  for (const Sort sort : kPhaseOrder) {
    sortbench::HeapArray T = sortbench::allocateArray(n);
    fillShape(shape, T.get(), n, values);
    take(sort, std::move(T));
  }
}

// The same for the run's own draw.
template <class Take>
void drawPhases(unsigned seed, std::size_t n, long values, Take&& take) {
  drawPhases(seed, n, values, Shape{}, std::forward<Take>(take));
}

// The array that sort's phase sorts in a run seeded with seed, of n elements of shape (for
// `random`, of values values).
inline std::vector<long> phaseArray(Sort sort, unsigned seed, std::size_t n, long values,
                                    const Shape& shape = {}) {
  std::vector<long> A;
  drawPhases(seed, n, values, shape, [&](Sort phase, const sortbench::HeapArray& T) {
    if (phase == sort) {
      A.assign(T.get(), T.get() + n);
    }
  });
  return A;
}

}  // namespace common
