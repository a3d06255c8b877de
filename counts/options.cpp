/*
 * Turns the command line into one Options value and produces the help text, both from a single
 * table of options, so the help and the parser cannot list different ones. The table's handlers
 * write into the Options it was built for, and the readers behind them refuse a bad value as soon
 * as they are given it. Rules that span several options are checked after parsing, since options
 * may come in any order and a handler cannot know what follows. The refusals made here are
 * common::UsageError, with a message that names the option at fault.
 */
#include "options.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "run.hpp"

namespace counts {

namespace {

// The 10 s in this text is written by hand and has to agree with kSilentSecondsMax in
// estimate.hpp, which decides when main announces a run. Each literal carries its own line break,
// because adjacent literals are joined with nothing between them.
constexpr std::string_view kSynopsis =
    "usage: sortbench-counts [--seed S] [--size N]\n"
    "                        [--values V | --shape NAME[:PARAM]] [--insertion]\n"
    "                        [--lab NAME,...] [--lab-phase PHASE] [--json]\n"
    "                        [--progress] [--model-only]\n"
    "       sortbench-counts --input FILE [--insertion] [--lab NAME,...] [--json] ...\n"
    "       sortbench-counts --adversary --lab NAME,... [--size N]\n"
    "                        [--adversary-out FILE] [--json]\n"
    "       sortbench-counts --lab-sorts\n"
    "Runs the benchmark's three phases with the library's routines counting their\n"
    "operations, and prints each count beside the cost model's figures: expected,\n"
    "exact, at most or at least; the ratio count / figure for the first two, within\n"
    "or outside for a bound. A run expected to take more than 10 s first says how\n"
    "long on standard error, then shows its progress there if that is a terminal.\n"
    "The figures: on the run's draw, the model's; on a shape whose order its size\n"
    "fixes, the exact counts; elsewhere the bounds that hold for any array, and no\n"
    "figure (-) for the rest.\n";

// As an example of the comparisons line, a partition of [2, 7) compares 7 - 2 - 1 = 4 elements
// with its pivot. epilogue() puts this text straight after the shapes' help, so it opens with its
// own heading and ends with a line break.
constexpr std::string_view kCounts =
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
    "                         its whole range\n"
    "A lab sort's counts, under its name:\n"
    "  comparisons            < <= > >= == != between two elements\n"
    "  exchanges              swap(a, b)\n"
    "  writes                 copies into the array from the array or a local\n"
    "  scratch_in             copies into a scratch buffer\n"
    "  scratch_out            copies out of a scratch buffer\n"
    "  local_copies           copies into a local from the array or a local\n"
    "  allocations            scratch buffers made\n"
    "  scratch_peak           the most scratch elements live at once\n";

// The shapes and the counts, after the options.
const std::string& epilogue() {
  // Built on the first call and kept until the program ends, so the reference returned stays valid
  // however long a caller holds it. The conversion of kCounts is needed because operator+ does not
  // join a std::string and a std::string_view.
  static const std::string text =
      "The shapes, for --shape NAME or NAME:PARAM:\n" + common::shapesHelp() + std::string(kCounts);
  return text;
}

// The names of the lab sorts built in, for a message: "a, b" or "none".
std::string labNames() {
  std::string names;
  for (const sortbench::lab::Entry& e : sortbench::lab::registered()) {
    names += (names.empty() ? "" : ", ") + std::string(e.name);
  }
  return names.empty() ? "none" : names;
}

// Adds the lab sorts of a comma-separated list to options; a sort named twice, in one list or
// two, is refused, as sortbench-trace refuses it.
void readLabSorts(std::string_view list, Options& options) {
  // Each turn handles the text before the next comma and leaves only by return or throw. For "a,b"
  // the first comma is at 1: "a" is looked up, two characters are dropped and "b" remains. No
  // comma is found then, so substr takes all that is left and the loop returns after adding it. An
  // empty piece, as in "a,,b", is looked up like a name.
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    const sortbench::lab::Entry* sort = sortbench::lab::findSort(name);
    if (sort == nullptr) {
      throw common::UsageError("--lab: no lab sort '" + std::string(name) +
                               "' in this program (built in: " + labNames() + ")");
    }
    // Compares entry addresses, not names. options.lab keeps its content between calls, so a
    // repeat is caught across two --lab options as well as inside one list.
    if (std::find(options.lab.begin(), options.lab.end(), sort) != options.lab.end()) {
      throw common::UsageError("--lab: sort '" + std::string(name) + "' named twice");
    }
    // The order of naming is kept: main estimates the lab sorts in the order of this vector.
    options.lab.push_back(sort);
    if (comma == std::string_view::npos) {
      return;
    }
    list.remove_prefix(comma + 1);
  }
}

// The phase that value names, for --lab-phase; throws otherwise.
common::Sort readPhase(std::string_view value) {
  const std::optional<common::Sort> phase = common::sortNamed(value);
  if (!phase) {
    throw common::UsageError("--lab-phase: no phase '" + std::string(value) +
                             "': insertion, quicksort or merge");
  }
  return *phase;
}

// The file that --adversary-out names; throws when there is none.
std::string readOutput(std::string_view value) {
  // Only the text is checked here. The file is written later, by runAdversaries, once the sorts
  // have been measured.
  if (value.empty() || value == "-") {
    throw common::UsageError("--adversary-out needs a file name: standard output has the counts");
  }
  return std::string(value);
}

// Refuses what --adversary and --adversary-out do not go with.
void checkAdversary(const Options& o, bool labPhaseGiven) {
  // Has to come before the early return below, which leaves as soon as --adversary is absent, the
  // very case refused here.
  if (o.adversaryOut && !o.adversary) {
    throw common::UsageError("--adversary-out needs --adversary");
  }
  if (!o.adversary) {
    return;
  }
  if (o.lab.empty()) {
    throw common::UsageError(
        "--adversary needs a lab sort (--lab NAME): the library's sorts see their values");
  }
  // The seed is an optional, so this asks whether one was given, not whether it is nonzero: --seed
  // 0 is refused too. --size is not in the list, because it sets the length of the inputs to
  // build.
  if (o.input || o.draws.shapeGiven || o.draws.seed || o.draws.valuesGiven || o.insertion ||
      labPhaseGiven) {
    throw common::UsageError(
        "--adversary builds the lab sorts' inputs itself: --input, --shape, --seed, --values, "
        "--insertion and --lab-phase do not go with it");
  }
  // runAdversaries writes the built input of the first lab sort alone, so with two sorts the
  // second's would be dropped without a word. The list is known not to be empty at this point.
  if (o.adversaryOut && o.lab.size() > 1) {
    throw common::UsageError("--adversary-out writes one input: name one lab sort");
  }
}

// The program's options, read into o.
common::CommandLine commandLine(Options& o) {
  // The lambdas in this table hold o by reference, so o must outlive the CommandLine returned, and
  // parsing with it changes that same o.
  return {
      .synopsis = kSynopsis,
      .column = 15,
      .options =
          {
              common::seedOption(
                  o.draws,
                  "seed for srand, 0 to 4294967295 (default: the clock's seconds, as\n"
                  "sortbench seeds it)"),
              common::sizeOption(o.draws, SIZE_MAX,
                                 "elements in each phase's array (default 2000000)"),
              common::valuesOption(
                  o.draws, "values drawn, from -(V - 1) to 0; 1 to RAND_MAX + 1 (default 300)"),
              common::shapeOption(
                  o.draws,
                  "each phase's array of this shape (listed below) in place of the\n"
                  "run's draw, the lab sorts' too (default random)"),
              common::inputOption(
                  o.input,
                  "sort these values in every phase instead: integers separated by\n"
                  "blanks or new lines, - for standard input"),
              common::flagOption("--adversary", o.adversary,
                                 "count the lab sorts alone, each on the input that McIlroy's\n"
                                 "adversary builds as the sort runs, of N elements (default 2000\n"
                                 "here): each value decided only when a comparison needs it, so\n"
                                 "that the sort makes as many comparisons as the rule can force"),
              {"--adversary-out", "FILE",
               "write the input built to FILE, one value a line, as --input reads\n"
               "it; one lab sort",
               [&o](std::string_view value) { o.adversaryOut = readOutput(value); }, "a file name"},
              common::flagOption(
                  "--insertion", o.insertion,
                  "also sort the insertion phase's array with triInsertion after its\n"
                  "fill, and count it: about N^2/4 steps, minutes at 2000000"),
              {"--lab", "NAMES",
               "also count these lab sorts (comma-separated, or --lab again),\n"
               "each on a copy of one phase's array; they have no model figures",
               [&o](std::string_view value) { readLabSorts(value, o); }},
              {"--lab-phase", "PHASE",
               "the phase whose array the lab sorts sort: insertion, quicksort\n"
               "or merge (default quicksort)",
               [&o](std::string_view value) { o.labPhase = readPhase(value); }},
              common::flagOption("--json", o.json,
                                 "print the counts, the model and the ratios as JSON"),
              common::flagOption("--progress", o.progress,
                                 "say how long the run should take, and show its progress on a\n"
                                 "terminal, however short it is expected to be; the lab sorts'\n"
                                 "runs are not in it"),
              common::flagOption("--model-only", o.modelOnly,
                                 "print the model's figures for the arrays alone, sorting\n"
                                 "none of them: no counts and no ratios, at once at any size"),
              common::flagOption("--lab-sorts", o.labSorts,
                                 "print the lab sorts built into this program, one a line"),
              common::flagOption("-h, --help", o.help, "print this text"),
          },
      .epilogue = epilogue(),
  };
}

}  // namespace

std::string usage() {
  // Needed only because the table must be bound to some Options. Nothing is parsed here, so no
  // handler runs and the object keeps its defaults.
  Options unused;
  return common::helpText(commandLine(unused));
}

Options readOptions(int argc, const char* const* argv) {
  Options options;
  // Comes first because the checks below read what the handlers stored.
  common::parse(commandLine(options), argc, argv);
  common::checkArrays(options.draws, options.input);
  checkAdversary(options, options.labPhase != common::Sort::quicksort);
  // writeModel passes no lab sorts to modelFigures, so without this refusal a sort named with
  // --lab would vanish from the output unnoticed.
  if (options.modelOnly && (!options.lab.empty() || options.adversary)) {
    throw common::UsageError("--model-only: a lab sort has no model figures: leave out --lab");
  }
  // Adversarial inputs get a far smaller default, since the comparisons forced may grow with the
  // square of the length: a sort driven to n(n - 1)/2 makes 1,999,000 at 2,000 elements, but about
  // 2.0e12 at the usual 2,000,000.
  if (options.adversary && !options.draws.given) {
    options.draws.count = kAdversaryLength;
  }
  return options;
}

}  // namespace counts
