#include "options.hpp"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace counts {

const char* const kUsage =
    "usage: sortbench-counts [--seed S] [--size N] [--values V] [--insertion]\n"
    "                        [--json] [--progress]\n"
    "Runs the benchmark's three phases with the library's routines counting their\n"
    "operations, and prints each count beside the cost model's figures: expected,\n"
    "exact, at most or at least; the ratio count / figure for the first two, within\n"
    "or outside for a bound. A run expected to take more than 10 s first says how\n"
    "long on standard error, then shows its progress there if that is a terminal.\n"
    "  --seed S     seed for srand, 0 to 4294967295 (default: the clock's seconds, as\n"
    "               sortbench seeds it)\n"
    "  --size N     elements in each phase's array (default 2000000)\n"
    "  --values V   values drawn, from -(V - 1) to 0; 1 to RAND_MAX + 1 (default 300)\n"
    "  --insertion  also sort the insertion phase's array with triInsertion after its\n"
    "               fill, and count it: about N^2/4 steps, minutes at 2000000\n"
    "  --json       print the counts, the model and the ratios as JSON\n"
    "  --progress   say how long the run should take, and show its progress on a\n"
    "               terminal, however short it is expected to be\n"
    "  -h, --help   print this text\n"
    "The counts, by phase:\n"
    "  insertion fill         elements drawn for the insertion phase's array\n"
    "  insertion comparisons  comparisons of a key with an element before it\n"
    "  insertion shifts       elements moved one place to the right\n"
    "  quicksort comparisons  elements compared with a pivot: size - first - 1 in\n"
    "                         each partition of [first, size)\n"
    "  quicksort exchanges    exchanges in partition, each element exchanged with\n"
    "                         itself and the last exchange, the pivot's, included\n"
    "  quicksort partitions   calls of partition: one per range of 2 or more elements\n"
    "  quicksort partition_depth\n"
    "                         the most partitions nested in one another, as the plain\n"
    "                         recursion nests them: the whole array's is depth 1\n"
    "  quicksort stack_depth  the most calls of sousTriRapide live at once, the first\n"
    "                         included, and those on a part of 0 or 1 element, which\n"
    "                         partition nothing: 2 for 2 elements\n"
    "  merge comparisons      comparisons of the two runs' heads, made while neither\n"
    "                         run is used up\n"
    "  merge merges           calls of fusion: one per range of 2 or more elements\n"
    "  merge allocations      buffers allocated: two per merge\n"
    "  merge copies           elements copied into the buffers: each merge copies\n"
    "                         its whole range\n";

Options readOptions(int argc, const char* const* argv) {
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
    if (arg == "--progress") {
      options.progress = true;
      continue;
    }
    if (!arg.starts_with('-')) {
      throw common::UsageError("unexpected argument '" + std::string(arg) + "' (see --help)");
    }
    if (!common::readDrawOption(argc, argv, k, options.draws, SIZE_MAX)) {
      throw common::UsageError("unknown option '" + std::string(arg) + "' (see --help)");
    }
  }
  return options;
}

}  // namespace counts
