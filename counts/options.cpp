#include "options.hpp"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

const char* const kUsage =
    "usage: sortbench-counts [--seed S] [--size N] [--values V] [--insertion]\n"
    "                        [--json]\n"
    "Runs the benchmark's three phases with the library's routines counting their\n"
    "operations, and prints each count beside the cost model's figures: expected,\n"
    "exact, at most or at least; the ratio count / figure for the first two, within\n"
    "or outside for a bound.\n"
    "  --seed S     seed for srand, 0 to 4294967295 (default: the clock's seconds, as\n"
    "               sortbench seeds it)\n"
    "  --size N     elements in each phase's array (default 2000000)\n"
    "  --values V   values drawn, from -(V - 1) to 0; 1 to RAND_MAX + 1 (default 300)\n"
    "  --insertion  also sort the insertion phase's array with triInsertion after its\n"
    "               fill, and count it: about N^2/4 steps, minutes at 2000000\n"
    "  --json       print the counts, the model and the ratios as JSON\n"
    "  -h, --help   print this text\n";

Options lireOptions(int argc, const char* const* argv) {
  Options options;
  for (int k = 1; k < argc; ++k) {
    std::string_view arg = argv[k];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--json") {
      options.json = true;
      continue;
    }
    if (arg == "--insertion") {
      options.insertion = true;
      continue;
    }
    if (!arg.starts_with('-')) {
      throw ErreurArguments("unexpected argument '" + std::string(arg) + "' (see --help)");
    }
    if (!lireOptionTirage(argc, argv, k, options.tirage, SIZE_MAX)) {
      throw ErreurArguments("unknown option '" + std::string(arg) + "' (see --help)");
    }
  }
  return options;
}
