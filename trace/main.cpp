// Sorts a small array with the counting build of one routine and shows each step it makes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/check.hpp"
#include "common/draws.hpp"
#include "common/exit.hpp"
#include "etapes.hpp"
#include "options.hpp"
#include "sortie_trace.hpp"

namespace {

constexpr const char* kProgram = "sortbench-trace";

// Fails as the counting programs do, naming the file and the system's reason.
[[noreturn]] void echouerFichier(const char* quoi, const std::string& chemin) {
  const std::string raison = std::string(quoi) + " " + chemin + ": " + std::strerror(errno);
  common::fail(kProgram, EXIT_FAILURE, raison.c_str());
}

// Writes the page to the file chemin, or to standard output for "-".
void ecrirePage(const Trace& trace, const Origine& origine, const std::string& chemin) {
  if (chemin == "-") {
    ecrireHtml(trace, origine, stdout);
    return;
  }
  std::FILE* const fichier = std::fopen(chemin.c_str(), "w");
  if (fichier == nullptr) {
    echouerFichier("cannot open", chemin);
  }
  ecrireHtml(trace, origine, fichier);
  const bool perdu = std::fflush(fichier) == EOF || std::ferror(fichier) != 0;
  if (std::fclose(fichier) == EOF || perdu) {
    echouerFichier("write error on", chemin);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const OptionsTrace options =
      common::readOrExit(kProgram, kUsageTrace, lireOptionsTrace, argc, argv);
  try {
    Origine origine;
    std::vector<long> A = options.valeurs;
    if (A.empty()) {
      origine.seed = options.draws.seed.value_or(common::clockSeed());
      origine.size = options.draws.count;
      origine.values = options.draws.values;
      A = common::phaseArray(options.tri, *origine.seed, origine.size, origine.values);
    }
    const Trace trace = tracer(options.tri, std::move(A));
    if (options.html) {
      ecrirePage(trace, origine, *options.html);
    } else if (options.json) {
      ecrireJsonLines(trace, origine, options.steps, stdout);
    } else {
      ecrireTexte(trace, origine, options.steps);
    }
  } catch (const std::bad_alloc&) {
    common::fail(kProgram, EXIT_FAILURE, "memory exhausted");
  } catch (const common::CheckError& e) {
    common::fail(kProgram, EXIT_FAILURE, e.what());
  }
  common::finish(kProgram);
  return EXIT_SUCCESS;
}
