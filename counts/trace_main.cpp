// Sorts a small array with the counting build of one routine and shows each step it makes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "etapes.hpp"
#include "sortie_trace.hpp"
#include "trace_options.hpp"

namespace {

constexpr int kEchecUsage = 2;

// Writes raison as the program's one line on standard error and exits with status.
[[noreturn]] void echouer(int status, const char* raison) {
  std::fprintf(stderr, "sortbench-trace: %s\n", raison);
  std::exit(status);
}

// Flushes standard output; fails with the reason when anything written to it was lost.
void terminerSortie() {
  if (std::fflush(stdout) == EOF || std::ferror(stdout)) {
    const std::string raison = std::string("write error: ") + std::strerror(errno);
    echouer(EXIT_FAILURE, raison.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  OptionsTrace options;
  try {
    options = lireOptionsTrace(argc, argv);
  } catch (const ErreurArguments& e) {
    echouer(kEchecUsage, e.what());
  }
  if (options.tirage.help) {
    std::fputs(kUsageTrace, stdout);
    terminerSortie();
    return EXIT_SUCCESS;
  }
  try {
    Origine origine;
    std::vector<long> A = options.valeurs;
    if (A.empty()) {
      // The clock's seconds, cut to the width srand takes, as sortbench-counts seeds.
      origine.seed = options.tirage.seed.value_or(static_cast<unsigned>(std::time(nullptr)));
      origine.size = options.tirage.size;
      origine.values = options.tirage.values;
      A = tableauDeLaPhase(options.tri, *origine.seed, origine.size, origine.values);
    }
    const Trace trace = tracer(options.tri, std::move(A));
    if (options.tirage.json) {
      ecrireJsonLines(trace, origine, options.steps);
    } else {
      ecrireTexte(trace, origine, options.steps);
    }
  } catch (const std::bad_alloc&) {
    echouer(EXIT_FAILURE, "memory exhausted");
  } catch (const ErreurTri& e) {
    echouer(EXIT_FAILURE, e.what());
  }
  terminerSortie();
  return EXIT_SUCCESS;
}
