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

std::uint64_t lireNombre(std::string_view option, std::string_view text, std::uint64_t least,
                         std::uint64_t most) {
  const std::string range = " (" + std::to_string(least) + " to " + std::to_string(most) + ")";
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    throw ErreurArguments(std::string(option) + ": '" + std::string(text) +
                          "' is not a non-negative integer" + range);
  }
  const auto outOfRange = [&] {
    return ErreurArguments(std::string(option) + ": " + std::string(text) + " is out of range" +
                           range);
  };
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (most - digit) / 10) {
      throw outOfRange();
    }
    value = value * 10 + digit;
  }
  if (value < least) {
    throw outOfRange();
  }
  return value;
}

bool lireOptionTirage(int argc, const char* const* argv, int& k, Options& options) {
  const std::string_view arg = argv[k];
  // An option with a value takes it from "--name=value" or from the next argument.
  std::string_view name = arg;
  std::string_view value;
  bool hasValue = false;
  if (const auto equals = arg.find('='); equals != std::string_view::npos) {
    name = arg.substr(0, equals);
    value = arg.substr(equals + 1);
    hasValue = true;
  }
  if (name != "--seed" && name != "--size" && name != "--values") {
    return false;
  }
  if (!hasValue) {
    if (k + 1 == argc) {
      throw ErreurArguments(std::string(name) + " needs a value");
    }
    value = argv[++k];
  }
  if (name == "--seed") {
    options.seed = static_cast<unsigned>(lireNombre(name, value, 0, UINT_MAX));
  } else if (name == "--size") {
    options.size = static_cast<std::size_t>(lireNombre(name, value, 0, SIZE_MAX));
  } else {
    options.values = static_cast<long>(lireNombre(name, value, 1, kValeursMax));
  }
  return true;
}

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
    if (!lireOptionTirage(argc, argv, k, options)) {
      throw ErreurArguments("unknown option '" + std::string(arg) + "' (see --help)");
    }
  }
  return options;
}
