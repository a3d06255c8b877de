/*
 * Reads a command line against a table of options and builds the help text from the same table.
 * parse() sends each argument either to the operand callback or to readOption, which finds the
 * table row and calls its take callback with the value. The functions that make rows return
 * callbacks holding references to the caller's objects, so those objects must outlive the parsing.
 * checkArrays judges combinations from the flags these callbacks set, so it has to run after
 * parse().
 */
#include "common/options.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {
namespace {

// Whether arg is an option rather than an operand.
bool isOption(const CommandLine& line, std::string_view arg) {
  // With signed operands "-5" and a lone "-" are operands, while "-h" and "--size" are options.
  // Without them a leading '-' always makes an option.
  if (!line.signedOperands) {
    return arg.starts_with('-');
  }
  return arg.starts_with("--") ||
         (arg.size() >= 2 && arg[0] == '-' && (arg[1] < '0' || arg[1] > '9'));
}

// Whether names, "-h, --help", holds name as one of its spellings.
bool spells(std::string_view names, std::string_view name) {
  // Compares whole spellings, so "--he" does not match "-h, --help". On the last spelling comma is
  // npos, and substr then takes all that is left.
  while (true) {
    const std::size_t comma = names.find(", ");
    if (names.substr(0, comma) == name) {
      return true;
    }
    if (comma == std::string_view::npos) {
      return false;
    }
    names.remove_prefix(comma + 2);
  }
}

// The option of the table that name spells, or null.
const Option* optionNamed(const CommandLine& line, std::string_view name) {
  // Rows without a take callback only carry help text and are passed over here, so their empty
  // names never match.
  const auto option =
      std::find_if(line.options.begin(), line.options.end(),
                   [name](const Option& o) { return o.take && spells(o.names, name); });
  return option == line.options.end() ? nullptr : &*option;
}

// Reads the option argv[k] and its value, from "=value" or argv[k + 1] (k then moves past it).
void readOption(const CommandLine& line, int argc, const char* const* argv, int& k) {
  const std::string_view arg = argv[k];
  // Only the first '=' splits, so "--input=a=b" gives the value "a=b". Without one, equals is npos
  // and the whole argument is the name.
  const std::size_t equals = arg.find('=');
  const Option* option = optionNamed(line, arg.substr(0, equals));
  // A flag is its spelling alone: "--json=1" spells no option.
  if (option == nullptr || (option->value.empty() && equals != std::string_view::npos)) {
    throw UsageError("unknown option '" + std::string(arg) + "' (see --help)");
  }
  if (option->value.empty()) {
    option->take({});
  } else if (equals != std::string_view::npos) {
    option->take(arg.substr(equals + 1));
  } else if (k + 1 == argc) {
    throw UsageError(std::string(arg) + " needs " + std::string(option->needs));
  } else {
    // The next argument is the value even if it starts with '-', which lets "--input -" work.
    // Moving k, the caller's loop index, keeps parse() from reading the value again as an
    // argument.
    option->take(argv[++k]);
  }
}

// Appends text's lines to help, each after the first from column on.
void appendLines(std::string& help, std::string_view text, std::size_t column) {
  // The text's last line has no new line of its own and is added after the loop, so "a\nb" comes
  // out as two lines, the second indented by column.
  for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;) {
    help.append(text.substr(0, end)).append("\n").append(column, ' ');
    text.remove_prefix(end + 1);
  }
  help.append(text).append("\n");
}

}  // namespace

void parse(const CommandLine& line, int argc, const char* const* argv) {
  // Past "--" every argument is an operand, whatever it starts with.
  bool ended = false;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    if (ended || !isOption(line, arg)) {
      if (!line.operand) {
        throw UsageError("unexpected argument '" + std::string(arg) + "' (see --help)");
      }
      line.operand(arg);
    } else if (line.signedOperands && arg == "--") {
      // Only the first "--" is swallowed; a second one reaches the operand callback like any other
      // argument.
      ended = true;
    } else {
      readOption(line, argc, argv, k);
    }
  }
}

std::string helpText(const CommandLine& line) {
  std::string help(line.synopsis);
  for (const Option& option : line.options) {
    // A row without names is plain text, such as a heading, and starts at the left edge.
    if (option.names.empty()) {
      appendLines(help, option.help, 0);
      continue;
    }
    std::string label = "  " + std::string(option.names);
    if (!option.value.empty()) {
      label.append(" ").append(option.value);
    }
    help.append(label);
    // The strict comparison leaves at least one space between label and help; a label that reaches
    // the column puts its help on the next line.
    if (label.size() < line.column) {
      help.append(line.column - label.size(), ' ');
    } else {
      help.append("\n").append(line.column, ' ');
    }
    appendLines(help, option.help, line.column);
  }
  return help.append(line.epilogue);
}

// The empty value marks the row as a flag: readOption then takes no argument for it and refuses
// "=value".
Option flagOption(std::string_view names, bool& set, std::string_view help) {
  return {names, "", help, [&set](std::string_view) { set = true; }};
}

std::uint64_t readNumber(std::string_view option, std::string_view text, std::uint64_t least,
                         std::uint64_t most) {
  const std::string range = " (" + std::to_string(least) + " to " + std::to_string(most) + ")";
  // Digits alone are let through, so a sign or a space is refused here and the loop below can
  // subtract '0' unchecked.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
    throw UsageError(std::string(option) + ": '" + std::string(text) +
                     "' is not a non-negative integer" + range);
  }
  const auto outOfRange = [&] {
    return UsageError(std::string(option) + ": " + std::string(text) + " is out of range" + range);
  };
  // Each digit is tested before it is added, so a long run of digits cannot wrap round. With most
  // 255, "256" reaches value 25 and digit 6, and 25 > (255 - 6) / 10 = 24 refuses it; "255"
  // passes, as 25 > 25 is false.
  std::uint64_t value = 0;
  for (const char c : text) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // value * 10 + digit <= most, without the overflow of the product or of most - digit.
    if (digit > most || value > (most - digit) / 10) {
      throw outOfRange();
    }
    value = value * 10 + digit;
  }
  // Tested only once the number is complete, since its leading digits may be below least: with
  // least 10, "12" passes through 1.
  if (value < least) {
    throw outOfRange();
  }
  return value;
}

Option seedOption(DrawOptions& draws, std::string_view help) {
  return {"--seed", "S", help, [&draws](std::string_view value) {
            // The bound UINT_MAX makes the cast to unsigned lossless.
            draws.seed = static_cast<unsigned>(readNumber("--seed", value, 0, UINT_MAX));
            draws.given = true;
          }};
}

Option sizeOption(DrawOptions& draws, std::size_t maxCount, std::string_view help) {
  return {"--size", "N", help, [&draws, maxCount](std::string_view value) {
            draws.count = static_cast<std::size_t>(readNumber("--size", value, 0, maxCount));
            draws.given = true;
          }};
}

// Sets valuesGiven besides given, because checkArrays has a rule for this option alone, on top of
// the one it shares with the seed and the size.
Option valuesOption(DrawOptions& draws, std::string_view help) {
  return {"--values", "V", help, [&draws](std::string_view value) {
            draws.values = static_cast<long>(readNumber("--values", value, 1, kMaxValues));
            draws.given = true;
            draws.valuesGiven = true;
          }};
}

Option shapeOption(DrawOptions& draws, std::string_view help) {
  return {"--shape", "NAME[:PARAM]", help, [&draws](std::string_view value) {
            std::string why;
            const std::optional<Shape> shape = parseShape(value, &why);
            if (!shape) {
              throw UsageError("--shape: " + why);
            }
            draws.shape = *shape;
            draws.shapeGiven = true;
          }};
}

Option inputOption(std::optional<GivenInput>& input, std::string_view help) {
  return {"--input", "FILE", help,
          [&input](std::string_view value) {
            if (value.empty()) {
              throw UsageError("--input needs a file name, or - for standard input");
            }
            // The file is read during parsing, so an unreadable one is reported before later
            // arguments are looked at. A repeated option replaces the earlier values.
            input = readInput("--input", std::string(value));
          },
          "a file name, or - for standard input"};
}

// Goes by the flags, not the values, so an option given with its default value still clashes. The
// order of the options on the command line makes no difference.
void checkArrays(const DrawOptions& draws, const std::optional<GivenInput>& input) {
  if (input && (draws.given || draws.shapeGiven)) {
    throw UsageError(
        "--input and --seed, --size, --values or --shape do not go together: the file gives "
        "the values");
  }
  if (draws.valuesGiven && draws.shape.kind != ShapeKind::random) {
    throw UsageError("--values is the random shape's: " + shapeName(draws.shape) +
                     " does not draw from V values");
  }
}

std::string shapesHelp() {
  constexpr std::size_t kColumn = 22;
  constexpr std::size_t kWidth = 80;
  std::string help;
  for (const ShapeInfo& s : kShapes) {
    std::string label = std::string("  ") + s.name;
    std::string text = s.description;
    if (s.param != nullptr) {
      label.append(":").append(s.param);
      text += " (" + std::string(s.param) + " " + std::to_string(s.least) + " to " +
              std::to_string(s.most) + ", default " + std::to_string(s.fallback) + ")";
    }
    help.append(label);
    std::size_t at = label.size();
    // A label of 21 characters still gets one space before its description; one of 22 or more
    // stands alone on its line.
    if (at >= kColumn) {
      help.append("\n");
      at = 0;
    }
    // The description's words, wrapped at kWidth from kColumn on.
    help.append(kColumn - at, ' ');
    at = kColumn;
    std::size_t from = 0;
    while (from < text.size()) {
      std::size_t to = text.find(' ', from);
      to = to == std::string::npos ? text.size() : to;
      const std::string word = text.substr(from, to - from);
      // A line may fill all 80 columns: at 75, a word of 4 fits after its space and a word of 5
      // wraps. The first word of a line is never wrapped, so an overlong word runs past the width
      // rather than leaving an empty line.
      if (at > kColumn && at + 1 + word.size() > kWidth) {
        help.append("\n").append(kColumn, ' ');
        at = kColumn;
      } else if (at > kColumn) {
        help.append(" ");
        ++at;
      }
      help.append(word);
      at += word.size();
      // After the last word this is one past the text's size, which ends the loop.
      from = to + 1;
    }
    help.append("\n");
  }
  return help;
}

}  // namespace common
