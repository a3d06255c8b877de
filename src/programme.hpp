// The benchmark run's three phases, shared by sortbench and the plain programs built beside
// it, so that all of them run the same phases over the same data and differ only in the sorts.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <system_error>

#include "heap_array.hpp"
#include "utils.hpp"

namespace programme {

// The run's phases: each fills taillePhase elements with values in [-(borneValeurs - 1), 0].
// They are the program's settings, not the library's, so they live here, beside the phases,
// and not in a header that other projects include.
inline constexpr std::size_t taillePhase = 2'000'000;
inline constexpr long borneValeurs = 300;

// A sort of [0, n) of A, as the quicksort and merge phases run it.
using Tri = void (*)(long* A, std::size_t n);

// Writes a phase's label as one line and flushes it, so that it arrives when the phase
// begins even through a pipe or into a file.
inline void annoncer(const char* label) {
  if (std::puts(label) == EOF || std::fflush(stdout) == EOF) {
    throw std::system_error(errno, std::generic_category(), "write error");
  }
}

// Announces a phase and returns its fresh array of taille random elements.
inline sortbench::HeapArray ouvrirPhase(const char* label, std::size_t taille) {
  annoncer(label);
  sortbench::HeapArray T = sortbench::allocateArray(taille);
  sortbench::listeAlea(T.get(), taille, borneValeurs);
  return T;
}

// The seed the runs take when none is given: the clock's seconds, cut to the width srand takes.
inline unsigned graineHorloge() { return static_cast<unsigned>(std::time(nullptr)); }

// Says on standard error, in one line starting with the program's name nom, what failed;
// returns the exit status for it.
inline int echouer(const char* nom, const char* raison) {
  std::fprintf(stderr, "%s: %s\n", nom, raison);
  return EXIT_FAILURE;
}

// Runs the three phases, each announced by its label on standard output so that it can be
// timed from outside: insertion (fill only), quicksort by rapide, merge sort by fusion.
// Returns the exit status; on failure, says what failed as echouer does.
inline int lancer(const char* nom, Tri rapide, Tri fusion) {
  std::srand(graineHorloge());
  const std::size_t taille = taillePhase;
  try {
    {
      // This phase times the fill alone: insertion sort costs about 0.085 n^2 ns on this data
      // (the benchmark suite's triInsertion/program entries), so sorting taille elements
      // would take some 6 minutes. Nothing reads the array.
      // cppcheck-suppress unreadVariable
      const sortbench::HeapArray triIns = ouvrirPhase("Tri Insertion: ", taille);
    }
    {
      sortbench::HeapArray triRap = ouvrirPhase("Tri Rapide: ", taille);
      rapide(triRap.get(), taille);
    }
    {
      sortbench::HeapArray triFus = ouvrirPhase("Tri Fusion: ", taille);
      fusion(triFus.get(), taille);
    }
    return EXIT_SUCCESS;
  } catch (const std::bad_alloc&) {
    return echouer(nom, "memory exhausted");
  } catch (const std::system_error& e) {
    return echouer(nom, e.what());
  }
}

}  // namespace programme
