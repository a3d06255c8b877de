// What the programs' command lines share: numbers read in a range, every digit of them checked
// against its bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "common/options.hpp"

namespace {

struct NumberCase {
  std::string text;
  std::uint64_t least;
  std::uint64_t most;
  std::optional<std::uint64_t> value;  // none: refused, out of range
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << "'" << c.text << "' in [" << c.least << ", " << c.most << "]";
}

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
  try {
    common::readNumber("--size", c.text, c.least, c.most);
    ADD_FAILURE() << "no error";
  } catch (const common::UsageError& e) {
    EXPECT_EQ(std::string(e.what()), "--size: " + c.text + " is out of range (" +
                                         std::to_string(c.least) + " to " + std::to_string(c.most) +
                                         ")");
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, Numbers, ::testing::ValuesIn(kNumbers));

}  // namespace
