// The benchmark's helpers: random arrays and a one-line display.
#pragma once

#include <cassert>
#include <cstddef>
#include <type_traits>

namespace sortbench {

// Fills [0, longeur) of T with -(r mod N), drawing one r = draw() per element in index
// order; assumes N >= 1. Draws must be non-negative: an unsigned draw is reduced in unsigned
// arithmetic, so even one above LONG_MAX lands in [-(N - 1), 0].
template <class Source>
void listeAlea(long* T, std::size_t longeur, long N, Source&& draw) {
  using Value = std::decay_t<decltype(draw())>;
  static_assert(std::is_integral_v<Value>, "a draw is an integer");
  static_assert(std::is_unsigned_v<Value> || sizeof(Value) <= sizeof(long),
                "a signed draw must fit long");
  assert(N >= 1);
  for (std::size_t i = 0; i < longeur; ++i) {
    const Value r = draw();
    if constexpr (std::is_unsigned_v<Value>) {
      using Wide = unsigned long long;
      T[i] = -static_cast<long>(static_cast<Wide>(r) % static_cast<Wide>(N));
    } else {
      assert(r >= 0);
      T[i] = -(static_cast<long>(r) % N);
    }
  }
}

// The same, drawing from the C library's rand().
void listeAlea(long* T, std::size_t longeur, long N);

// Prints [0, s) of T on one line of standard output as "[ a , b , c ]"; s < 1 prints "[ ]".
void affichertab(const long* T, int s);

}  // namespace sortbench
