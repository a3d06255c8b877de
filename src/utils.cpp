/*
 * Fills arrays by passing rand() to the header's template, and prints them.
 */
#include <sortbench/utils.hpp>

#include <cstdio>
#include <cstdlib>

#include "hooks.hpp"

namespace sortbench {

void listeAlea(long* T, std::size_t longeur, long N) {
  // The fourth argument selects the template, so this never recurses.
  listeAlea(T, longeur, N, [] { return std::rand(); });
  hooks::draws(longeur);
}

void affichertab(const long* T, int s) {
  if (s < 1) {
    std::fputs("[ ]\n", stdout);
    return;
  }
  std::fputs("[ ", stdout);
  for (int i = 0; i < s - 1; ++i) {
    std::printf("%ld , ", T[i]);
  }
  // Here s >= 1, so index s - 1 is valid.
  std::printf("%ld ]\n", T[s - 1]);
}

}  // namespace sortbench
