// The benchmark's helpers: random arrays and a one-line display.
#pragma once

#include <cassert>
#include <cstddef>

// Fills [0, longeur) of T with -(r mod N), drawing one r = tirage() per element in index
// order; r >= 0, so every value lies in [-(N - 1), 0]. Assumes N >= 1.
template <class Tirage>
void listeAlea(long* T, std::size_t longeur, long N, Tirage&& tirage) {
  assert(N >= 1);
  for (std::size_t i = 0; i < longeur; ++i) {
    T[i] = -(static_cast<long>(tirage()) % N);
  }
}

// The same, drawing from the C library's rand().
void listeAlea(long* T, std::size_t longeur, long N);

// Prints [0, s) of T on one line of standard output as "[ a , b , c ]"; s < 1 prints "[ ]".
void affichertab(const long* T, int s);
