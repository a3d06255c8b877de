// The programs' command lines: each program's options are one table, read by one parser, which
// also writes the help from it; and the readers of the values that several programs take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/input_file.hpp"
#include "common/shapes.hpp"

namespace common {

// A bad command line; what() is the reason, one line without the program's name.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One row of a program's table: an option and what takes it, or a row of the help alone.
struct Option {
  // Every spelling, ", " between: "-h, --help". For a row of the help alone, what it names (an
  // operand, "SORT"), or nothing for a paragraph at the margin.
  std::string_view names;
  // The value's name in the help ("N"); empty for a flag, which takes no value.
  std::string_view value = {};
  // The help's text, '\n' between its lines.
  std::string_view help = {};
  // Takes the option's value, empty for a flag; throws UsageError for a bad one. Null for a
  // row of the help alone.
  std::function<void(std::string_view value)> take = nullptr;
  // What "NAME needs ..." says is missing when the value is.
  std::string_view needs = "a value";
};

// A program's command line: its table, the help around it, and what takes the operands.
struct CommandLine {
  std::string_view synopsis;  // the help before the options: the usage and what it does
  std::size_t column = 0;     // where the options' help begins on their lines
  std::vector<Option> options = {};
  std::string_view epilogue = {};  // the help after the options
  // Takes an argument that is no option, in order; null: there is none to take.
  std::function<void(std::string_view arg)> operand = nullptr;
  // Whether an argument of "-" and a digit, or "-" alone, is an operand (a number to sort)
  // rather than an option, and "--" ends the options.
  bool signedOperands = false;
};

// Reads [1, argc) of argv by line's table: a flag as its spelling alone, an option with a value
// as "--name=value" or "--name value"; throws UsageError at the first bad argument.
void parse(const CommandLine& line, int argc, const char* const* argv);

// The help: the synopsis, each row of the table, then the epilogue. A row gives its names and
// value, then its help from column on: beside them, or from the next line when they reach it.
std::string helpText(const CommandLine& line);

// The row of a flag, which sets set.
Option flagOption(std::string_view names, bool& set, std::string_view help);

// The most values worth drawing: rand() gives at most RAND_MAX, so a larger modulus leaves every
// draw as it is.
inline constexpr std::uint64_t kMaxValues = std::uint64_t{RAND_MAX} + 1;

// The arrays drawn: --seed, --size and --values, and --shape.
struct DrawOptions {
  std::optional<unsigned> seed;  // none: the clock, as the program seeds it
  std::size_t count = 0;
  long values = 0;
  bool given = false;  // whether any of the three was
  Shape shape = {};
  bool valuesGiven = false;
  bool shapeGiven = false;
};

// The decimal number that text, the value of option, spells, in [least, most]; throws
// UsageError otherwise.
std::uint64_t readNumber(std::string_view option, std::string_view text, std::uint64_t least,
                         std::uint64_t most);

// The rows of --seed S, --size N (at most maxCount) and --values V, reading into draws, with
// the program's help for each.
Option seedOption(DrawOptions& draws, std::string_view help);
Option sizeOption(DrawOptions& draws, std::size_t maxCount, std::string_view help);
Option valuesOption(DrawOptions& draws, std::string_view help);
// The row of --shape NAME[:PARAM], and of --input FILE, which reads the file as it comes.
Option shapeOption(DrawOptions& draws, std::string_view help);
Option inputOption(std::optional<GivenInput>& input, std::string_view help);

// Refuses what does not go with the arrays asked for: --input beside --seed, --size, --values or
// --shape, which make the arrays it gives; --values beside a shape that does not draw from V
// values. Throws UsageError.
void checkArrays(const DrawOptions& draws, const std::optional<GivenInput>& input);

// The shapes that --shape takes, one a row, for a program's help: "  NAME[:PARAM]  what it is".
std::string shapesHelp();

}  // namespace common
