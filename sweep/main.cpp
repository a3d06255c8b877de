// Times one sort of the sweep over the array that its phase sorts in a seeded run, with the
// optimized library, and prints the repetitions' figures as one JSON object.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sortbench/tris.hpp>

#include "common/check.hpp"
#include "common/draws.hpp"
#include "common/exit.hpp"
#include "common/input_file.hpp"
#include "common/json.hpp"
#include "common/options.hpp"
#include "common/phases.hpp"
#include "common/stretch.hpp"
#include "run.hpp"
#include "timer.hpp"

namespace sweep {
namespace {

constexpr const char* kProgram = "sortbench-sweep-cell";

constexpr std::string_view kSynopsis =
    "usage: sortbench-sweep-cell SORT [--seed S] [--arrays K] [--size N]\n"
    "                            [--values V | --shape NAME[:PARAM] | --input FILE]\n"
    "                            [--min-time T] [--min-repetitions R] [--long L]\n"
    "       sortbench-sweep-cell --lab-sorts\n"
    "Times SORT (insertion, quicksort, merge or a lab sort built in) over the arrays\n"
    "that its phase sorts in runs seeded with S to S + K - 1, as sortbench-counts\n"
    "draws them (the insertion phase's for insertion, the quicksort phase's for a\n"
    "lab sort), each repetition sorting fresh copies of all K in turn, and prints\n"
    "the figures as JSON: seconds are per sort.\n";

struct Options {
  common::DrawOptions draws{std::nullopt, common::kPhaseLength, common::kValueBound};
  std::optional<common::Sort> sort;
  const sortbench::lab::Entry* lab = nullptr;  // the sort, when it is a lab sort
  std::optional<std::size_t> arrays;           // none: as many as the size takes
  std::optional<common::GivenInput> input;     // K copies of these, in place of the draws
  sweep::StopRule rule;
  bool labSorts = false;
  bool help = false;
};

// The sort's name, as it was given.
const char* sortName(const Options& o) {
  return o.lab != nullptr ? o.lab->name : common::sortName(*o.sort);
}

// The seconds that text, the value of option, spells: a decimal number above 0, at most a day.
double readSeconds(std::string_view option, std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !(value > 0) || value > 86'400) {
    throw common::UsageError(std::string(option) + ": '" + std::string(text) +
                             "' is not a number of seconds above 0, at most 86400");
  }
  return value;
}

// Takes name as the sort to time: the library's, or a lab sort built in.
void readSort(std::string_view name, Options& options) {
  if (options.sort) {
    throw common::UsageError("unexpected argument '" + std::string(name) + "' (see --help)");
  }
  options.sort = common::sortNamed(name);
  if (options.sort) {
    return;
  }
  options.lab = sortbench::lab::findSort(name);
  if (options.lab == nullptr) {
    throw common::UsageError("unknown sort '" + std::string(name) +
                             "': insertion, quicksort, merge or a lab sort built in (see "
                             "--lab-sorts)");
  }
  // A lab sort sorts the quicksort phase's arrays, as sortbench-counts --lab counts them.
  options.sort = common::Sort::quicksort;
}

// The row of an option whose value is a count from 1 to 10^6.
common::Option countOption(std::string_view name, std::string_view value, std::size_t& count,
                           std::string_view help) {
  return {name, value, help, [name, &count](std::string_view text) {
            count = static_cast<std::size_t>(common::readNumber(name, text, 1, 1'000'000));
          }};
}

// The row of an option whose value is a number of seconds.
common::Option secondsOption(std::string_view name, std::string_view value, double& seconds,
                             std::string_view help) {
  return {name, value, help,
          [name, &seconds](std::string_view text) { seconds = readSeconds(name, text); }};
}

// The program's options, read into o.
common::CommandLine commandLine(Options& o) {
  return {
      .synopsis = kSynopsis,
      .column = 23,
      .options =
          {
              common::seedOption(o.draws,
                                 "first seed, 0 to 4294967295 (default: the clock's\n"
                                 "seconds)"),
              {"--arrays", "K", "arrays, 1 to 1000000 (default: 2^18 / N, at least 1)",
               [&o](std::string_view text) {
                 o.arrays =
                     static_cast<std::size_t>(common::readNumber("--arrays", text, 1, 1'000'000));
               }},
              common::sizeOption(o.draws, SIZE_MAX,
                                 "elements in each phase's array (default 2000000)"),
              common::valuesOption(o.draws,
                                   "values drawn, from -(V - 1) to 0; 1 to RAND_MAX + 1\n"
                                   "(default 300)"),
              common::shapeOption(o.draws,
                                  "arrays of this shape in place of the draws, as\n"
                                  "sortbench-counts --shape makes them (default random)"),
              common::inputOption(o.input,
                                  "K copies of the values of FILE instead: integers\n"
                                  "separated by blanks or new lines, - for standard input"),
              secondsOption("--min-time", "T", o.rule.minTime,
                            "seconds the repetitions add up to at least (default 1)"),
              countOption("--min-repetitions", "R", o.rule.minRepetitions,
                          "repetitions at least, 1 to 1000000 (default 5) ..."),
              secondsOption("--long", "L", o.rule.enough,
                            "... unless they add up to L seconds before (default 10)"),
              common::flagOption("--lab-sorts", o.labSorts,
                                 "print the lab sorts built in, one a line"),
              common::flagOption("-h, --help", o.help, "print this text"),
          },
      .operand = [&o](std::string_view name) { readSort(name, o); },
  };
}

// The text that --help prints.
std::string usage() {
  Options unused;
  return common::helpText(commandLine(unused));
}

Options readOptions(int argc, const char* const* argv) {
  Options options;
  common::parse(commandLine(options), argc, argv);
  if (!options.sort && !options.help && !options.labSorts) {
    throw common::UsageError("name a sort: insertion, quicksort, merge or a lab sort (see --help)");
  }
  common::checkArrays(options.draws, options.input);
  if (options.input) {
    options.draws.count = options.input->values.size();
  }
  return options;
}

// A lab sort's result, checked as sortbench-counts checks it: the first wrong position named.
void labCheck(const char* name, const long* result, const long* expected, std::size_t n) {
  sortbench::lab::check(name, result, expected, n);
}

sweep::SortRoutine routine(common::Sort sort) {
  switch (sort) {
    case common::Sort::insertion:
      return sortbench::triInsertion;
    case common::Sort::quicksort:
      return sortbench::triRapide;
    case common::Sort::merge:
      break;
  }
  return sortbench::triFusion;
}

// FNV-1a over the arrays' elements in turn, each as its 64-bit two's complement bytes, least
// significant first: a digest of the arrays that another program can compute from the draws.
std::uint64_t digest(const std::vector<std::vector<long>>& arrays) {
  std::uint64_t h = 14'695'981'039'346'656'037ULL;
  for (const std::vector<long>& A : arrays) {
    for (const long x : A) {
      auto bits = static_cast<std::uint64_t>(x);
      for (int b = 0; b < 8; ++b) {
        h = (h ^ (bits & 0xFF)) * 1'099'511'628'211ULL;
        bits >>= 8;
      }
    }
  }
  return h;
}

void writeJson(const Options& o, unsigned seed, const std::vector<std::vector<long>>& arrays,
               const sweep::Timing& m) {
  const sweep::StopRule& r = o.rule;
  const sweep::Figures f = sweep::figures(m.seconds);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest(arrays)));
  std::string text;
  // One object, its members in four lines: the cell, its figures, the rule, the clock and build.
  common::JsonWriter json(text, {.spaced = true, .indent = " "});
  json.beginObject().key("sort").string(sortName(o)).key("seed").number(seed);
  json.key("arrays").number(arrays.size()).key("size").number(o.draws.count);
  json.key("values").number(o.draws.values);
  if (o.input) {
    json.key("input").string(o.input->path);
  } else if (o.draws.shape.kind != common::ShapeKind::random) {
    json.key("shape").string(common::shapeName(o.draws.shape));
  }
  json.key("digest").string(hex).newline();
  json.key("seconds").general(f.median, 9).key("min_seconds").general(f.fastest, 9);
  json.key("quartile_seconds").beginArray().general(f.lowerQuartile, 9);
  json.general(f.upperQuartile, 9).end();
  json.key("max_seconds").general(f.slowest, 9).newline();
  json.key("repetitions").number(m.seconds.size()).key("sorts_per_stretch").number(m.perStretch);
  json.key("timed_seconds").general(m.total, 9).key("min_time").general(r.minTime, 9);
  json.key("min_repetitions").number(r.minRepetitions).key("long").general(r.enough, 9).newline();
  json.key("clock_seconds").general(sweep::clockCost(), 9);
  json.key("clock_resolution_seconds").general(sweep::clockResolution(), 9).newline();
  json.key("compiler").string(SORTBENCH_COMPILER).key("flags").string(SORTBENCH_FLAGS);
  json.key("build_type").string(SORTBENCH_BUILD_TYPE).end();
  text += '\n';
  std::fputs(text.c_str(), stdout);
}

sweep::Timing timeCell(const Options& o, const std::vector<std::vector<long>>& arrays) {
  if (o.lab != nullptr) {
    return sweep::timeSort(o.lab->plain, o.lab->name, arrays, o.rule, labCheck);
  }
  return sweep::timeSort(routine(*o.sort), common::sortName(*o.sort), arrays, o.rule);
}

// The bytes of memory a cell may take: the machine's, or the address space's limit if lower.
std::uint64_t memoryHere() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page = sysconf(_SC_PAGESIZE);
  std::uint64_t bytes = UINT64_MAX;
  if (pages > 0 && page > 0) {
    bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page);
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    bytes = std::min<std::uint64_t>(bytes, limit.rlim_cur);
  }
  return bytes;
}

// Refuses, before drawing anything, a cell whose arrays cannot all be held at once: it would
// only grow until the memory ran out, or time the paging.
void checkFits(std::size_t n, std::size_t k) {
  const std::uint64_t memory = memoryHere();
  const std::size_t need = sweep::cellBytes(n, k);
  if (need <= memory) {
    return;
  }
  // In megabytes, the need rounded up and the memory down.
  const std::string needed =
      need == SIZE_MAX ? "more than " + std::to_string(SIZE_MAX / 1'000'000)
                       : std::to_string(need / 1'000'000 + (need % 1'000'000 != 0 ? 1 : 0));
  common::fail(kProgram, common::kUsageStatus,
               ("--arrays: " + std::to_string(k) + " arrays of " + std::to_string(n) +
                " elements need " + needed + " MB with their sorted copies, more than the " +
                std::to_string(memory / 1'000'000) + " MB of memory here")
                   .c_str());
}

// Fails with what the check of a result found, and the seed.
[[noreturn]] void failChecked(const std::exception& e, unsigned seed) {
  const std::string reason = std::string(e.what()) + " (seed " + std::to_string(seed) + ")";
  common::fail(kProgram, EXIT_FAILURE, reason.c_str());
}

// The program, from its command line to its exit status.
int run(int argc, char** argv) {
  const Options options = common::readOrExit(kProgram, usage(), readOptions, argc, argv);
  if (options.labSorts) {
    for (const sortbench::lab::Entry& sort : sortbench::lab::registered()) {
      std::printf("%s\n", sort.name);
    }
    common::finish(kProgram);
    return EXIT_SUCCESS;
  }
  const unsigned seed = options.draws.seed.value_or(common::clockSeed());
  const std::size_t k = options.arrays.value_or(common::inputsFor(options.draws.count));
  if (k - 1 > UINT_MAX - seed) {
    common::fail(kProgram, common::kUsageStatus,
                 ("--arrays: " + std::to_string(k) + " arrays from seed " + std::to_string(seed) +
                  " run past seed 4294967295")
                     .c_str());
  }
  checkFits(options.draws.count, k);
  try {
    std::vector<std::vector<long>> arrays;
    for (std::size_t i = 0; i < k; ++i) {
      arrays.push_back(options.input
                           ? options.input->values
                           : common::phaseArray(*options.sort, seed + static_cast<unsigned>(i),
                                                options.draws.count, options.draws.values,
                                                options.draws.shape));
    }
    const sweep::Timing m = timeCell(options, arrays);
    writeJson(options, seed, arrays, m);
  } catch (const std::bad_alloc&) {
    common::fail(kProgram, EXIT_FAILURE, "memory exhausted");
  } catch (const common::CheckError& e) {
    failChecked(e, seed);
  } catch (const sortbench::lab::Fault& e) {
    failChecked(e, seed);
  } catch (const std::exception& e) {
    // Only a lab sort throws anything else.
    const std::string reason = "lab sort '" + std::string(sortName(options)) +
                               "' threw: " + e.what() + " (seed " + std::to_string(seed) + ")";
    common::fail(kProgram, EXIT_FAILURE, reason.c_str());
  }
  common::finish(kProgram);
  return EXIT_SUCCESS;
}

}  // namespace
}  // namespace sweep

int main(int argc, char** argv) { return sweep::run(argc, argv); }
