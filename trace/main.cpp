// Sorts a small array with the counting build of one routine and shows each step it makes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "etapes.hpp"
#include "options.hpp"
#include "sortie.hpp"
#include "sortie_trace.hpp"
#include "tirages.hpp"
#include "verification.hpp"

namespace {

constexpr const char* kNom = "sortbench-trace";

// Fails as the counting programs do, naming the file and the system's reason.
[[noreturn]] void echouerFichier(const char* quoi, const std::string& chemin) {
  const std::string raison = std::string(quoi) + " " + chemin + ": " + std::strerror(errno);
  sortie::echouer(kNom, EXIT_FAILURE, raison.c_str());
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
      sortie::lireOuTerminer(kNom, kUsageTrace, lireOptionsTrace, argc, argv);
  try {
    Origine origine;
    std::vector<long> A = options.valeurs;
    if (A.empty()) {
      origine.seed = options.tirage.seed.value_or(programme::graineHorloge());
      origine.size = options.tirage.size;
      origine.values = options.tirage.values;
      A = tirages::tableauDeLaPhase(options.tri, *origine.seed, origine.size, origine.values);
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
    sortie::echouer(kNom, EXIT_FAILURE, "memory exhausted");
  } catch (const ErreurVerification& e) {
    sortie::echouer(kNom, EXIT_FAILURE, e.what());
  }
  sortie::terminer(kNom);
  return EXIT_SUCCESS;
}
