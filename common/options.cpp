#include "common/options.hpp"

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

std::uint64_t readNumber(std::string_view option, std::string_view text, std::uint64_t least,
                         std::uint64_t most) {
  const std::string range = " (" + std::to_string(least) + " to " + std::to_string(most) + ")";
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    throw UsageError(std::string(option) + ": '" + std::string(text) +
                     "' is not a non-negative integer" + range);
  }
  const auto outOfRange = [&] {
    return UsageError(std::string(option) + ": " + std::string(text) + " is out of range" + range);
  };
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // value * 10 + digit <= most, without the overflow of the product or of most - digit.
    if (digit > most || value > (most - digit) / 10) {
      throw outOfRange();
    }
    value = value * 10 + digit;
  }
  if (value < least) {
    throw outOfRange();
  }
  return value;
}

std::string_view optionName(std::string_view arg) { return arg.substr(0, arg.find('=')); }

std::string_view optionValue(int argc, const char* const* argv, int& k) {
  const std::string_view arg = argv[k];
  // An option with a value takes it from "--name=value" or from the next argument.
  if (const auto equals = arg.find('='); equals != std::string_view::npos) {
    return arg.substr(equals + 1);
  }
  if (k + 1 == argc) {
    throw UsageError(std::string(arg) + " needs a value");
  }
  return argv[++k];
}

bool readDrawOption(int argc, const char* const* argv, int& k, DrawOptions& draws,
                    std::size_t maxCount) {
  const std::string_view name = optionName(argv[k]);
  if (name != "--seed" && name != "--size" && name != "--values") {
    return false;
  }
  const std::string_view value = optionValue(argc, argv, k);
  if (name == "--seed") {
    draws.seed = static_cast<unsigned>(readNumber(name, value, 0, UINT_MAX));
  } else if (name == "--size") {
    draws.count = static_cast<std::size_t>(readNumber(name, value, 0, maxCount));
  } else {
    draws.values = static_cast<long>(readNumber(name, value, 1, kMaxValues));
  }
  return true;
}

}  // namespace common
