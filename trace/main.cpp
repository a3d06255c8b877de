// Sorts a small array with the counting build of one routine and shows each step it makes.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "etapes.hpp"
#include "options.hpp"
#include "sortie.hpp"
#include "sortie_trace.hpp"
#include "tirages.hpp"
#include "verification.hpp"

namespace {

constexpr const char* kNom = "sortbench-trace";

}  // namespace

int main(int argc, char** argv) {
  OptionsTrace options;
  try {
    options = lireOptionsTrace(argc, argv);
  } catch (const ErreurArguments& e) {
    sortie::echouer(kNom, sortie::kEchecUsage, e.what());
  }
  if (options.help) {
    std::fputs(kUsageTrace, stdout);
    sortie::terminer(kNom);
    return EXIT_SUCCESS;
  }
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
    if (options.json) {
      ecrireJsonLines(trace, origine, options.steps);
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
