// Runs the benchmark's three phases with the counting build of the routines and prints what
// they counted beside the cost model's figures.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include "avancement.hpp"
#include "common/exit.hpp"
#include "estimation.hpp"
#include "heap_array.hpp"
#include "options.hpp"
#include "phases.hpp"
#include "rapport.hpp"

namespace {

constexpr const char* kNom = "sortbench-counts";

}  // namespace

int main(int argc, char** argv) {
  const Options options = common::readOrExit(kNom, kUsage, lireOptions, argc, argv);
  const unsigned seed = options.draws.seed.value_or(common::clockSeed());
  const std::size_t size = options.draws.count;
  const long values = options.draws.values;
  std::optional<Avancement> avancement;
  const auto echouer = [&](const char* raison) {
    if (avancement) {
      avancement->interrompre();
    }
    common::fail(kNom, EXIT_FAILURE, raison);
  };
  try {
    // A run whose array cannot be had fails at once, before it announces anything.
    sortbench::allocateArray(size).reset();
    // A long run says so at once, and shows its progress on a terminal only: a pipe or a file
    // gets the one line.
    const Estimation estimation = estimer(size, values, options.insertion);
    if (options.progres || estimation.secondes() > kSecondesSansAnnonce) {
      std::fprintf(stderr, "%s: %s\n", kNom, annonce(estimation).c_str());
      if (isatty(STDERR_FILENO) != 0) {
        avancement.emplace(estimation, size, stderr);
      }
    }
    const Mesure m =
        mesurer(seed, size, values, options.insertion, avancement ? &*avancement : nullptr);
    if (avancement) {
      avancement->fin();
    }
    if (options.json) {
      ecrireJson(m, stdout);
    } else {
      ecrireTableau(m, stdout);
    }
  } catch (const std::bad_alloc&) {
    echouer("memory exhausted");
  } catch (const common::CheckError& e) {
    const std::string raison = std::string(e.what()) + " (seed " + std::to_string(seed) + ")";
    echouer(raison.c_str());
  }
  common::finish(kNom);
  return EXIT_SUCCESS;
}
