// What the counting programs' command lines share: numbers in a range, and the options that
// say which arrays the run draws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace common {

// A bad command line; what() is the reason, one line without the program's name.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most values worth drawing: rand() gives at most RAND_MAX, so a larger modulus leaves every
// draw as it is.
inline constexpr std::uint64_t kMaxValues = std::uint64_t{RAND_MAX} + 1;

// The arrays drawn: --seed, --size and --values.
struct DrawOptions {
  std::optional<unsigned> seed;  // none: the clock, as the program seeds it
  std::size_t count = 0;
  long values = 0;
};

// The decimal number that text, the value of option, spells, in [least, most]; throws
// UsageError otherwise.
std::uint64_t readNumber(std::string_view option, std::string_view text, std::uint64_t least,
                         std::uint64_t most);

// The name of the option arg: all of it, or what comes before its first '='.
std::string_view optionName(std::string_view arg);

// The value of the option argv[k]: what follows its first '=', or else argv[k + 1] (k then moves
// past it). Throws UsageError, "NAME needs a value", when there is none.
std::string_view optionValue(int argc, const char* const* argv, int& k);

// Reads argv[k] into draws when it is --seed, --size (at most maxCount) or --values, with its
// value from "=value" or from argv[k + 1] (k then moves past it), and returns true; returns
// false for any other argument. Throws UsageError for a missing or bad value.
bool readDrawOption(int argc, const char* const* argv, int& k, DrawOptions& draws,
                    std::size_t maxCount);

}  // namespace common
