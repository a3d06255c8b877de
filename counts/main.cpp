// Runs the benchmark's three phases with the counting build of the routines and prints what
// they counted beside the cost model's figures.
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "options.hpp"
#include "phases.hpp"
#include "rapport.hpp"
#include "sortie.hpp"

namespace {

constexpr const char* kNom = "sortbench-counts";

}  // namespace

int main(int argc, char** argv) {
  Options options;
  try {
    options = lireOptions(argc, argv);
  } catch (const ErreurArguments& e) {
    sortie::echouer(kNom, sortie::kEchecUsage, e.what());
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    sortie::terminer(kNom);
    return EXIT_SUCCESS;
  }
  const unsigned seed = options.tirage.seed.value_or(programme::graineHorloge());
  try {
    const Mesure m = mesurer(seed, options.tirage.size, options.tirage.values, options.insertion);
    if (options.json) {
      ecrireJson(m, stdout);
    } else {
      ecrireTableau(m, stdout);
    }
  } catch (const std::bad_alloc&) {
    sortie::echouer(kNom, EXIT_FAILURE, "memory exhausted");
  } catch (const ErreurVerification& e) {
    const std::string raison = std::string(e.what()) + " (seed " + std::to_string(seed) + ")";
    sortie::echouer(kNom, EXIT_FAILURE, raison.c_str());
  }
  sortie::terminer(kNom);
  return EXIT_SUCCESS;
}
