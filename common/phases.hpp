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

#include <sortbench/utils.hpp>

#include "heap_array.hpp"

namespace common {

// The run's phases: each fills kPhaseLength elements with values in [-(kValueBound - 1), 0].
// They are the program's settings, not the library's, so they live here, beside the phases,
// and not in a header that other projects include.
inline constexpr std::size_t kPhaseLength = 2'000'000;
inline constexpr long kValueBound = 300;

// A sort of [0, n) of A, as the quicksort and merge phases run it.
using SortRoutine = void (*)(long* A, std::size_t n);

// Writes a phase's label as one line and flushes it, so that it arrives when the phase
// begins even through a pipe or into a file.
inline void announce(const char* label) {
  if (std::puts(label) == EOF || std::fflush(stdout) == EOF) {
    throw std::system_error(errno, std::generic_category(), "write error");
  }
}

// Announces a phase and returns its fresh array of n random elements.
inline sortbench::HeapArray openPhase(const char* label, std::size_t n) {
  announce(label);
  sortbench::HeapArray T = sortbench::allocateArray(n);
  sortbench::listeAlea(T.get(), n, kValueBound);
  return T;
}

// The seed the runs take when none is given: the clock's seconds, cut to the width srand takes.
inline unsigned clockSeed() { return static_cast<unsigned>(std::time(nullptr)); }

// Says on standard error, in one line starting with program (the program's name), what failed;
// returns the exit status for it.
inline int reportFailure(const char* program, const char* reason) {
  std::fprintf(stderr, "%s: %s\n", program, reason);
  return EXIT_FAILURE;
}

// Runs the three phases, each announced by its label on standard output so that it can be
// timed from outside: insertion (fill only), quicksort by quicksort, merge sort by
// mergesort.
// Returns the exit status; on failure, says what failed as reportFailure does.
inline int run(const char* program, SortRoutine quicksort, SortRoutine mergesort) {
  std::srand(clockSeed());
  const std::size_t taille = kPhaseLength;
  try {
    {
      // This phase times the fill alone: insertion sort costs about 0.085 n^2 ns on this data
      // (the benchmark suite's triInsertion/program entries), so sorting taille elements
      // would take some 6 minutes. Nothing reads the array.
      // cppcheck-suppress unreadVariable
      const sortbench::HeapArray triIns = openPhase("Tri Insertion: ", taille);
    }
    {
      sortbench::HeapArray triRap = openPhase("Tri Rapide: ", taille);
      quicksort(triRap.get(), taille);
    }
    {
      sortbench::HeapArray triFus = openPhase("Tri Fusion: ", taille);
      mergesort(triFus.get(), taille);
    }
    return EXIT_SUCCESS;
  } catch (const std::bad_alloc&) {
    return reportFailure(program, "memory exhausted");
  } catch (const std::system_error& e) {
    return reportFailure(program, e.what());
  }
}

}  // namespace common
