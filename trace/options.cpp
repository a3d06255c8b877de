/*
 * Turns the command line of sortbench-trace into a TraceOptions, or throws common::UsageError
 * saying what is wrong. commandLine builds one table of options whose callbacks store what they
 * read straight into a Reading; common::parse runs that table, and common::helpText makes the
 * --help text from the same one. Operands go through readOperand, which takes the first as the
 * sorts and the later ones as values. What depends on several options at once is checked by
 * readTraceOptions after the whole line is read, since options may come in either order. There the
 * test that a sort was named must come before the checks that look at the first sort.
 */
#include "options.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <string>
#include <string_view>
#include <system_error>

#include "run.hpp"

namespace trace {

namespace {

using common::Sort;

constexpr std::string_view kSynopsis =
    "usage: sortbench-trace SORT[,SORT...] [--steps] [--json | --html FILE]\n"
    "                       [--limit L] [--] [VALUE ...]\n"
    "       sortbench-trace SORT[,SORT...] [--steps] [--json | --html FILE]\n"
    "                       [--limit L] [--seed S] [--size N]\n"
    "                       [--values V | --shape NAME[:PARAM]]\n"
    "       sortbench-trace SORT[,SORT...] ... --input FILE\n"
    "       sortbench-trace LABSORT[,SORT...] ... --adversary [--size N]\n"
    "                       [--adversary-out FILE]\n"
    "Sorts a small array with the library's own routine and shows each call it makes:\n"
    "every partition, merge or inserted key, indented by its depth in the plain\n"
    "recursion (none for the whole array, two blanks a level), then the sorted array\n"
    "and the operations counted.\n";

// The library's sort or the lab sort built in that name names; throws otherwise, naming the
// lab sorts built in too.
NamedSort readSort(std::string_view name) {
  // The library's names are tried first, so a lab sort registered under one of them would not be
  // found by that name.
  if (const std::optional<Sort> sort = common::sortNamed(name)) {
    return {*sort, nullptr};
  }
  if (const sortbench::lab::Entry* lab = sortbench::lab::findSort(name)) {
    // The quicksort set beside a lab sort is not what gets run: it picks the phase whose array is
    // drawn when this sort is named first.
    return {Sort::quicksort, lab};
  }
  // The names are joined with a comma before each but the first, so no trailing comma has to be
  // cut; an empty list reads "none" in the message.
  std::string built;
  for (const sortbench::lab::Entry& e : sortbench::lab::registered()) {
    built += std::string(built.empty() ? "" : ", ") + e.name;
  }
  throw common::UsageError("unknown sort '" + std::string(name) +
                           "' (quicksort, merge, insertion or a lab sort built in: " +
                           (built.empty() ? "none" : built) + ")");
}

// --limit's value: a whole number from 1 to 10^8; throws otherwise.
std::size_t readLimit(std::string_view text) {
  std::size_t limit = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
  // from_chars stops at the first character that is not a digit, so "12x" gives 12 with end at the
  // x, and the test on end refuses it. Empty text, a sign and a number too large for size_t set
  // error instead; all get the same message.
  if (error != std::errc() || end != text.data() + text.size() || limit < 1 ||
      limit > 100'000'000) {
    throw common::UsageError("--limit: '" + std::string(text) +
                             "' is not a whole number from 1 to 100000000");
  }
  return limit;
}

// The name of a sort named.
std::string nameOf(const NamedSort& s) {
  // The lab pointer is looked at first because each lab sort also carries Sort::quicksort, so
  // going by the sort field would give them all one name.
  return s.lab != nullptr ? s.lab->name : common::sortName(s.sort);
}

// The sorts that names, "quicksort,hoare", names in order, each once; throws otherwise.
std::vector<NamedSort> readSorts(std::string_view names) {
  std::vector<NamedSort> sorts;
  // The test is <= so that an empty last name is still read: in "merge," the second pass starts at
  // 6, the size, and hands readSort an empty name instead of dropping it.
  for (std::size_t from = 0; from <= names.size();) {
    // With no further comma find gives npos, which min brings down to the size. For
    // "quicksort,hoare" the passes take [0, 9) and [10, 15), then from becomes 16 and the loop
    // ends.
    const std::size_t comma = std::min(names.find(',', from), names.size());
    const NamedSort sort = readSort(names.substr(from, comma - from));
    // Compared by name, since two different lab sorts have equal sort fields.
    if (std::ranges::any_of(sorts, [&](const NamedSort& s) { return nameOf(s) == nameOf(sort); })) {
      throw common::UsageError("sort '" + nameOf(sort) + "' named twice");
    }
    sorts.push_back(sort);
    from = comma + 1;
  }
  return sorts;
}

// The signed decimal number that text spells; throws otherwise.
long readValue(std::string_view text) {
  // The bounds come from the platform's long, so the message stays right where long has another
  // width.
  const std::string range =
      " (" + std::to_string(LONG_MIN) + " to " + std::to_string(LONG_MAX) + ")";
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // On overflow from_chars still moves end past all the digits. A number that is only too large is
  // thus told from one with other characters after it, which falls to the next test and is called
  // not an integer.
  if (error == std::errc::result_out_of_range && end == text.data() + text.size()) {
    throw common::UsageError("value " + std::string(text) + " is out of range" + range);
  }
  if (error != std::errc() || end != text.data() + text.size()) {
    throw common::UsageError("value '" + std::string(text) + "' is not an integer" + range);
  }
  return value;
}

// The page's file for --html, - for standard output; throws when there is none.
std::string readPage(std::string_view value) {
  // An empty name is refused here, before a sort runs, rather than when the page is written.
  if (value.empty()) {
    throw common::UsageError("--html needs a file name, or - for standard output");
  }
  return std::string(value);
}

// Reads arg, the sorts' names when none was given yet, else values to sort: integers apart by
// blanks or commas, the rule the page's form reads by too.
void readOperand(std::string_view arg, TraceOptions& options) {
  // The first operand names the sorts and each later one adds values, so "merge 5,3 8" sorts 5, 3
  // and 8. readSorts returns at least one sort or throws, so a second operand cannot be taken for
  // names.
  if (options.sorts.empty()) {
    options.sorts = readSorts(arg);
    return;
  }
  constexpr std::string_view kApart = " \t\n,";
  // Starting each value at a character that is no separator makes a run of them count as one: "5,
  // 3" reads 5 at [0, 1), then 3 at [3, 4). An operand of nothing but separators adds no value.
  for (std::size_t from = arg.find_first_not_of(kApart); from != std::string_view::npos;) {
    const std::size_t to = std::min(arg.find_first_of(kApart, from), arg.size());
    // Tested before the value is added, and on the total over all operands: 1000 values pass and
    // one more throws.
    if (options.values.size() == kMaxTraceLength) {
      throw common::UsageError("more than " + std::to_string(kMaxTraceLength) +
                               " values to sort: the trace is for reading");
    }
    options.values.push_back(readValue(arg.substr(from, to - from)));
    from = arg.find_first_not_of(kApart, to);
  }
}

// Built on the first call and kept until the program ends, so the reference stays good after the
// command line that uses it is gone.
const std::string& shapesEpilogue() {
  static const std::string text =
      "The shapes, for --shape NAME or NAME:PARAM:\n" + common::shapesHelp();
  return text;
}

// Refuses what --input and --adversary do not go with.
void checkArrays(const TraceOptions& o) {
  // The qualified name calls the shared checks on the draw's options and --input; without it this
  // function would be the one looked up.
  common::checkArrays(o.draws, o.input);
  if (!o.values.empty() && (o.draws.shapeGiven || o.input || o.adversary)) {
    throw common::UsageError(
        "values to sort and --shape, --input or --adversary do not go together");
  }
  // --input is held to the same bound as values on the command line: a file of 1000 values passes,
  // one of 1001 is refused.
  if (o.input && o.input->values.size() > kMaxTraceLength) {
    throw common::UsageError("--input: " + std::to_string(o.input->values.size()) +
                             " values, more than the trace's " + std::to_string(kMaxTraceLength) +
                             ": the trace is for reading");
  }
  if (o.adversaryOut && !o.adversary) {
    throw common::UsageError("--adversary-out needs --adversary");
  }
  if (!o.adversary) {
    return;
  }
  // front() needs at least one sort, which readTraceOptions has made sure of. The program follows
  // the first sort's lab pointer to build the array, so a null one has to be stopped here. Later
  // sorts may be the library's.
  if (o.sorts.front().lab == nullptr) {
    throw common::UsageError(
        "--adversary builds its array against a lab sort, named first: the library's sorts see "
        "their values");
  }
  // --size is left out of this list on purpose: it gives the number of elements the adversary
  // builds.
  if (o.draws.seed || o.draws.valuesGiven || o.draws.shapeGiven || o.input) {
    throw common::UsageError(
        "--adversary builds the array itself: --seed, --values, --shape and --input do not go "
        "with it");
  }
}

// What the table reads into: the options, and whether --limit was given.
struct Reading {
  TraceOptions options;
  // Kept apart from the value because options.limit has a default: --limit 100000 leaves the same
  // number as no --limit, yet is refused when no lab sort is named.
  bool limitGiven = false;
};

// The program's options, read into r.
common::CommandLine commandLine(Reading& r) {
  // The callbacks in the table hold references into r, so r must live as long as the returned
  // command line is used.
  TraceOptions& o = r.options;
  return {
      .synopsis = kSynopsis,
      .column = 14,
      .options =
          {
              {"SORT", "",
               "quicksort, merge, insertion or a lab sort built in (listed by\n"
               "sortbench-counts --lab-sorts); several, each once, sort the same\n"
               "array (drawn for the first), shown one after another, or side by\n"
               "side in the page, at most 3 there"},
              {"VALUE", "",
               "an element to sort, a signed integer, or several apart by commas\n"
               "or blanks (5,3,8); at most 1000 in all"},
              common::seedOption(o.draws, "seed for srand, 0 to 4294967295 (default: the clock)"),
              common::sizeOption(o.draws, kMaxTraceLength,
                                 "elements drawn, 0 to 1000 (default 12)"),
              common::valuesOption(
                  o.draws,
                  "values drawn, from -(V - 1) to 0; 1 to RAND_MAX + 1 (default 10)\n"
                  "Without VALUEs the array is the one the sort's phase gets in\n"
                  "sortbench-counts with the same --seed, --size and --values."),
              common::shapeOption(
                  o.draws,
                  "the array of this shape (listed below) in place of the draw, as\n"
                  "sortbench-counts --shape makes it (default random)"),
              common::inputOption(o.input,
                                  "the values of FILE: integers separated by blanks or new\n"
                                  "lines, - for standard input; at most 1000"),
              common::flagOption(
                  "--adversary", o.adversary,
                  "the array that McIlroy's adversary builds against the first SORT,\n"
                  "a lab sort, as it runs: N elements (--size); the others sort it\n"
                  "too"),
              {"--adversary-out", "FILE",
               "write that array to FILE, one value a line, as --input reads it",
               [&o](std::string_view value) {
                 // An empty name or - is refused as the option is read, before the adversary has
                 // run.
                 if (value.empty() || value == "-") {
                   throw common::UsageError(
                       "--adversary-out needs a file name: standard output has the trace");
                 }
                 o.adversaryOut = std::string(value);
               },
               "a file name"},
              common::flagOption(
                  "--steps", o.steps,
                  "also show each step inside a call: the quicksort's exchanges, the\n"
                  "merge's takes and rest, the insertion's shifts; with --json, every\n"
                  "event: each call and return, each partition, merge or key's start,\n"
                  "and the operations: compare, write, exchange, scratch rows made\n"
                  "and released, in the language every sort's trace speaks"),
              common::flagOption("--json", o.json,
                                 "the calls as JSON Lines, one object a line, in the order made"),
              {"--html", "FILE", "write a page that plays every step, - for standard output",
               [&o](std::string_view value) { o.html = readPage(value); },
               "a file name, or - for standard output"},
              common::flagOption("--help, -h", o.help, "print this text"),
              {"--", "", "ends the options: what follows is the sort and VALUEs"},
              {"", "",
               "A lab sort is traced operation by operation: each comparison with the places it\n"
               "compares, each write with its place and value, each exchange, each scratch row\n"
               "made (S1, S2, ...) and released, and the marks it moves, with or without\n"
               "--steps; in the page each operation is a step, the scratch rows drawn under the\n"
               "array. Drawn, its array is the quicksort phase's."},
              {"--limit", "L",
               "the most operations a lab sort's trace holds, 1 to 100000000\n"
               "(default 100000): a sort that makes more is stopped, and nothing\n"
               "shown",
               [&r](std::string_view value) {
                 // Both are set together: readTraceOptions later uses limitGiven to refuse a limit
                 // that no named sort would heed.
                 r.options.limit = readLimit(value);
                 r.limitGiven = true;
               }},
          },
      .epilogue = shapesEpilogue(),
      .operand = [&o](std::string_view arg) { readOperand(arg, o); },
      .signedOperands = true,
  };
}

}  // namespace

// The help comes from the table that also parses, so an option added there shows up in both. The
// Reading only gives the callbacks something to refer to.
std::string traceUsage() {
  Reading unused;
  return common::helpText(commandLine(unused));
}

// options refers to a member of the local reading, so what is returned is a copy that no longer
// depends on it.
TraceOptions readTraceOptions(int argc, const char* const* argv) {
  Reading reading;
  common::parse(commandLine(reading), argc, argv);
  TraceOptions& options = reading.options;
  // Help returns before the checks, so --help works with no sort named and beside options that do
  // not go together.
  if (options.help) {
    return options;
  }
  // Has to stay ahead of checkArrays, which reads the first sort.
  if (options.sorts.empty()) {
    throw common::UsageError(
        "name a sort: quicksort, merge, insertion or a lab sort built in (see --help)");
  }
  // Given values leave nothing to draw. With --adversary and no values, --size passes this test,
  // as it must.
  if (!options.values.empty() && options.draws.given) {
    throw common::UsageError("values to sort and --seed, --size or --values do not go together");
  }
  checkArrays(options);
  // The bound is the page's: text and JSON Lines take more sorts than three.
  if (options.html && options.sorts.size() > kMaxPageSorts) {
    throw common::UsageError("--html: " + std::to_string(options.sorts.size()) +
                             " sorts named, and a page sets at most " +
                             std::to_string(kMaxPageSorts) + " side by side");
  }
  // One lab sort among those named is enough to make --limit meaningful; the library's sorts
  // beside it do not use it.
  if (reading.limitGiven &&
      std::ranges::none_of(options.sorts, [](const NamedSort& s) { return s.lab != nullptr; })) {
    throw common::UsageError("--limit is for a lab sort's trace");
  }
  if (options.html && options.json) {
    throw common::UsageError("--html and --json do not go together: the page holds the JSON Lines");
  }
  // Drawn values are never below -RAND_MAX, nor those of a shape (but full_range's), nor the
  // adversary's, which are [0, N); given ones can be anything.
  const std::vector<long>& given = options.input ? options.input->values : options.values;
  // With neither --input nor values the list is empty and nothing is found. 2^53 itself passes;
  // 2^53 + 1 is the first whole number a double cannot hold, and would turn into 2^53. Text and
  // JSON Lines without a page still take such values.
  const auto tooLarge = std::find_if(
      given.begin(), given.end(), [](long v) { return v < -kMaxPageValue || v > kMaxPageValue; });
  // The array of a shape is made after the options are read, so there are no values to look at yet
  // and the test goes by the shape's kind.
  if (options.html && options.draws.shape.kind == common::ShapeKind::fullRange) {
    throw common::UsageError("--html: full_range's values go past 2^53, more than a page holds");
  }
  if (options.html && tooLarge != given.end()) {
    throw common::UsageError("--html: value " + std::to_string(*tooLarge) +
                             " is beyond 2^53 in magnitude, more than a page holds exactly");
  }
  return options;
}

}  // namespace trace
