// The run's draws: the order in which its phases fill their arrays from the one seeded
// sequence, so that every tool that shows or counts a phase sorts the very array the phase
// sorts. Built only on listeAlea, the same in every build of the library.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "heap_array.hpp"
#include "utils.hpp"

namespace tirages {

// The three sorts, in the order of the phases that draw their arrays.
enum class Tri { insertion, rapide, fusion };
inline constexpr std::array kOrdre = {Tri::insertion, Tri::rapide, Tri::fusion};

// The sort's name on the command line and in the output: insertion, quicksort or merge.
constexpr const char* nomTri(Tri tri) noexcept {
  switch (tri) {
    case Tri::insertion:
      return "insertion";
    case Tri::rapide:
      return "quicksort";
    case Tri::fusion:
      return "merge";
  }
  return "";
}

// The sort that nomTri names name, if any.
constexpr std::optional<Tri> triNomme(std::string_view name) noexcept {
  const auto* const tri =
      std::find_if(kOrdre.begin(), kOrdre.end(), [name](Tri t) { return name == nomTri(t); });
  return tri == kOrdre.end() ? std::nullopt : std::optional<Tri>(*tri);
}

// Seeds rand() with seed, then draws each phase's array of n elements from -(values - 1) to 0
// in the run's order, handing it to faire(tri, T) before the next is drawn.
template <class Faire>
void tirer(unsigned seed, std::size_t n, long values, Faire&& faire) {
  std::srand(seed);
  for (const Tri tri : kOrdre) {
    sortbench::HeapArray T = sortbench::allocateArray(n);
    sortbench::listeAlea(T.get(), n, values);
    faire(tri, std::move(T));
  }
}

// The array that tri's phase sorts in a run seeded with seed, of n elements of values values.
inline std::vector<long> tableauDeLaPhase(Tri tri, unsigned seed, std::size_t n, long values) {
  std::vector<long> A;
  tirer(seed, n, values, [&](Tri phase, const sortbench::HeapArray& T) {
    if (phase == tri) {
      A.assign(T.get(), T.get() + n);
    }
  });
  return A;
}

}  // namespace tirages
