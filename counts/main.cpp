// Runs the benchmark's three phases with the counting build of the routines and prints what
// they counted beside the cost model's figures.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>

#include "options.hpp"
#include "phases.hpp"
#include "rapport.hpp"

namespace {

constexpr int kEchecUsage = 2;

// Writes raison as the program's one line on standard error and exits with status.
[[noreturn]] void echouer(int status, const char* raison) {
  std::fprintf(stderr, "sortbench-counts: %s\n", raison);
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
  Options options;
  try {
    options = lireOptions(argc, argv);
  } catch (const ErreurArguments& e) {
    echouer(kEchecUsage, e.what());
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    terminerSortie();
    return EXIT_SUCCESS;
  }
  // The program's own seed: the clock's seconds, cut to the width srand takes.
  const unsigned seed = options.seed.value_or(static_cast<unsigned>(std::time(nullptr)));
  try {
    const Mesure m = mesurer(seed, options.size, options.values, options.insertion);
    if (options.json) {
      ecrireJson(m, stdout);
    } else {
      ecrireTableau(m, stdout);
    }
  } catch (const std::bad_alloc&) {
    echouer(EXIT_FAILURE, "memory exhausted");
  } catch (const ErreurVerification& e) {
    const std::string raison = std::string(e.what()) + " (seed " + std::to_string(seed) + ")";
    echouer(EXIT_FAILURE, raison.c_str());
  }
  terminerSortie();
  return EXIT_SUCCESS;
}
