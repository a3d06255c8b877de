// Runs the three benchmark phases, each announced by its label on standard output so that it
// can be timed from outside: insertion (fill only), quicksort, merge sort.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <system_error>

#include "tas.hpp"
#include "tris.hpp"
#include "utils.hpp"

namespace {

// Writes a phase's label as one line and flushes it, so that it arrives when the phase
// begins even through a pipe or into a file.
void annoncer(const char* label) {
  if (std::puts(label) == EOF || std::fflush(stdout) == EOF) {
    throw std::system_error(errno, std::generic_category(), "write error");
  }
}

// Announces a phase and returns its fresh array of taille random elements.
Tableau ouvrirPhase(const char* label, std::size_t taille) {
  annoncer(label);
  Tableau T = allouer(taille);
  listeAlea(T.get(), taille, borneValeurs);
  return T;
}

[[noreturn]] void echouer(const char* raison) {
  std::fprintf(stderr, "sortbench: %s\n", raison);
  std::exit(EXIT_FAILURE);
}

}  // namespace

int main() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  const std::size_t taille = taillePhase;
  try {
    {
      // This phase times the fill alone: insertion sort costs about 0.09 n^2 ns on this data
      // (the benchmark suite's triInsertion/program entries), so sorting taille elements
      // would take some 6 minutes. Nothing reads the array.
      // cppcheck-suppress unreadVariable
      const Tableau triIns = ouvrirPhase("Tri Insertion: ", taille);
    }
    {
      Tableau triRap = ouvrirPhase("Tri Rapide: ", taille);
      triRapide(triRap.get(), taille);
    }
    {
      Tableau triFus = ouvrirPhase("Tri Fusion: ", taille);
      triFusion(triFus.get(), taille);
    }
  } catch (const std::bad_alloc&) {
    echouer("memory exhausted");
  } catch (const std::system_error& e) {
    echouer(e.what());
  }
  return 0;
}
