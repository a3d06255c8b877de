// The programs' command lines: the parser of their tables, the help it makes of them, and
// numbers read in a range, every digit of them checked against its bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/options.hpp"

namespace {

// Pins down the command-line library by exact results and exact error text, so a change of wording
// in a message or in the help layout fails here. Case tables feed parameterized tests for bounded
// numbers and for argument lists. Parsing and help both use the table that tableOf builds, whose
// options write into a Read held by the test. That Read must outlive the table, and its fields are
// compared only after a parse that threw nothing.
struct NumberCase {
  std::string text;
  std::uint64_t least;
  std::uint64_t most;
  std::optional<std::uint64_t> value;  // none: refused, out of range
};

// GoogleTest finds this by argument-dependent lookup and prints it in failure messages in place of
// the raw bytes of the struct.
void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << "'" << c.text << "' in [" << c.least << ", " << c.most << "]";
}

// The last rows guard against wrapping. 18446744073709551616 is one past the 64-bit maximum and
// would wrap to 0, and 99999999999999999999 would wrap to 7766279631452241919. Both lie inside the
// bounds, so a range check made after the arithmetic would accept them.
const NumberCase kNumbers[] = {
    {"0", 0, 0, 0},
    {"1", 0, 0, std::nullopt},
    // A bound under 9: a digit above it is out of range from the first.
    {"5", 0, 5, 5},
    {"7", 0, 5, std::nullopt},
    {"9", 1, 8, std::nullopt},
    {"50", 0, 5, std::nullopt},
    {"005", 0, 5, 5},
    {"10", 1, 10, 10},
    {"11", 1, 10, std::nullopt},
    {"0", 1, 10, std::nullopt},
    {"4294967295", 0, 4294967295, 4294967295},
    {"4294967296", 0, 4294967295, std::nullopt},
    {"18446744073709551615", 0, UINT64_MAX, UINT64_MAX},
    {"18446744073709551616", 0, UINT64_MAX, std::nullopt},
    {"99999999999999999999", 0, UINT64_MAX, std::nullopt},
};

class Numbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, AreReadInTheirRange) {
  const NumberCase& c = GetParam();
  if (c.value) {
    EXPECT_EQ(common::readNumber("--size", c.text, c.least, c.most), *c.value);
    return;
  }
  // The exception is caught by hand because its message is compared too. An exception of another
  // type is not caught here and fails the test through GoogleTest.
  try {
    common::readNumber("--size", c.text, c.least, c.most);
    ADD_FAILURE() << "no error";
  } catch (const common::UsageError& e) {
    // The number is expected as it was typed, not as it was computed, so a value too large for 64
    // bits can still be named in full.
    EXPECT_EQ(std::string(e.what()), "--size: " + c.text + " is out of range (" +
                                         std::to_string(c.least) + " to " + std::to_string(c.most) +
                                         ")");
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, Numbers, ::testing::ValuesIn(kNumbers));

// What a table of a flag, two options with values and the operands reads into.
struct Read {
  bool json = false;
  std::string out;
  common::DrawOptions draws;
  std::vector<std::string> operands;
};

// The readers keep references to r, so the returned table is usable only while r lives. Rows given
// no reader, such as ARG and --lines, appear in the help but are not accepted as options.
common::CommandLine tableOf(Read& r, bool takesOperands, bool signedOperands) {
  // The column counts the two-space indent. "  --limit LIM" takes 13 characters and leaves one
  // space before column 14, while "  --lines LIST" takes all 14 and pushes its help to the next
  // line.
  common::CommandLine line{
      .synopsis = "usage: prog [--json] [--out FILE] [--size N] [ARG ...]\n",
      .column = 14,
      .options =
          {
              {"ARG", "", "an operand"},
              common::flagOption("-j, --json", r.json, "JSON"),
              {"--out", "FILE", "where it goes,\n- for standard output",
               [&r](std::string_view value) { r.out = value; }, "a file name"},
              {"", "", "A paragraph between the options,\nat the margin."},
              common::sizeOption(r.draws, 100, "elements"),
              {"--limit", "LIM", "a name one short of its column"},
              {"--lines", "LIST", "a name as long as its column"},
          },
      .signedOperands = signedOperands,
  };
  // An unset operand reader is how a table says that it takes no operands; parse then refuses the
  // first one it meets.
  if (takesOperands) {
    line.operand = [&r](std::string_view arg) { r.operands.emplace_back(arg); };
  }
  return line;
}

struct ParseCase {
  std::string name;
  // Without the program name, which the test puts in front.
  std::vector<const char*> args;
  bool signedOperands;
  std::string error;  // empty: read as the fields below say
  bool json = false;
  std::string out = {};
  // Zero also stands for an absent --size, because the test derives the expected given flag from
  // it. A row for an explicit zero cannot be written with these fields.
  std::size_t size = 0;
  std::vector<std::string> operands = {};
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// A value starts after the first equals sign, so --out=a=b yields "a=b". A missing value is named
// by the option's own noun, "a file name" for --out, or "a value" where the table gives none.
// Arguments are judged from left to right: in FirstBadArgumentNamed the bad number is reported and
// --fast is not.
const ParseCase kParseCases[] = {
    {"FlagBySpelling", {"--json"}, false, "", true},
    {"FlagByOtherSpelling", {"-j"}, false, "", true},
    {"FlagWithAValue", {"--json=1"}, false, "unknown option '--json=1' (see --help)"},
    {"ValueAfterEquals", {"--out=a=b"}, false, "", false, "a=b"},
    {"EmptyValueAfterEquals",
     {"--size="},
     false,
     "--size: '' is not a non-negative integer (0 to 100)"},
    {"ValueNext", {"--out", "page"}, false, "", false, "page"},
    {"NextTakenWhateverItIs", {"--out", "--json"}, false, "", false, "--json"},
    {"ValueMissing", {"--json", "--out"}, false, "--out needs a file name"},
    {"NumberMissing", {"--size"}, false, "--size needs a value"},
    {"NumberOutOfRange", {"--size", "101"}, false, "--size: 101 is out of range (0 to 100)"},
    {"FirstBadArgumentNamed",
     {"--size", "x", "--fast"},
     false,
     "--size: 'x' is not a non-negative integer (0 to 100)"},
    {"Unknown", {"--fast"}, false, "unknown option '--fast' (see --help)"},
    {"RowOfTheHelpAloneIsNoOption",
     {"--lines", "1,2"},
     false,
     "unknown option '--lines' (see --help)"},
    {"OperandsInOrder", {"a", "--size", "7", "b"}, false, "", false, "", 7, {"a", "b"}},
    {"DashesAreOptions", {"-5"}, false, "unknown option '-5' (see --help)"},
    {"DashAloneIsAnOption", {"-"}, false, "unknown option '-' (see --help)"},
    {"DoubleDashIsAnOption", {"--"}, false, "unknown option '--' (see --help)"},
    {"SignedNumberIsAnOperand", {"-5", "--json", "-12"}, true, "", true, "", 0, {"-5", "-12"}},
    {"SignedDashAloneIsAnOperand", {"-"}, true, "", false, "", 0, {"-"}},
    {"SignedLetterIsAnOption", {"-x"}, true, "unknown option '-x' (see --help)"},
    {"DoubleDashEndsTheOptions",
     {"--json", "--", "--out", "-x"},
     true,
     "",
     true,
     "",
     0,
     {"--out", "-x"}},
};

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, ReadsTheTable) {
  const ParseCase& c = GetParam();
  // Stands for argv[0], which parse must skip: "prog" appears in none of the expected operands.
  std::vector<const char*> argv = {"prog"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  Read r;
  try {
    common::parse(tableOf(r, true, c.signedOperands), static_cast<int>(argv.size()), argv.data());
    // Reached only when parse returned, so a row that expects an error fails here.
    EXPECT_EQ(c.error, "");
  } catch (const common::UsageError& e) {
    EXPECT_EQ(std::string(e.what()), c.error);
    // What the arguments before the bad one may have stored is left unchecked.
    return;
  }
  EXPECT_EQ(r.json, c.json);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.draws.count, c.size);
  EXPECT_EQ(r.draws.given, c.size != 0);
  EXPECT_EQ(r.operands, c.operands);
}

INSTANTIATE_TEST_SUITE_P(Args, Parse, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return info.param.name; });

// Sharing the suite name with the fixture is allowed, since the parameterized tests are registered
// under "Args/Parse" and this one under "Parse".
TEST(Parse, RefusesAnOperandWhereNoneIsTaken) {
  Read r;
  try {
    const char* argv[] = {"prog", "--json", "extra"};
    common::parse(tableOf(r, false, false), 3, argv);
    ADD_FAILURE() << "no error";
  } catch (const common::UsageError& e) {
    EXPECT_EQ(std::string(e.what()), "unexpected argument 'extra' (see --help)");
  }
}

// A name shorter than the column has its help beside it, one as long or longer on the next line;
// the help's lines after the first start at the column; a paragraph stands at the margin.
TEST(HelpText, SetsEachRowOfTheTable) {
  Read r;
  common::CommandLine line = tableOf(r, true, false);
  // tableOf sets no epilogue, so it is added here to show that it follows the last row unindented.
  line.epilogue = "After the options.\n";
  EXPECT_EQ(common::helpText(line),
            "usage: prog [--json] [--out FILE] [--size N] [ARG ...]\n"
            "  ARG         an operand\n"
            "  -j, --json  JSON\n"
            "  --out FILE  where it goes,\n"
            "              - for standard output\n"
            "A paragraph between the options,\n"
            "at the margin.\n"
            "  --size N    elements\n"
            "  --limit LIM a name one short of its column\n"
            "  --lines LIST\n"
            "              a name as long as its column\n"
            "After the options.\n");
}

}  // namespace
