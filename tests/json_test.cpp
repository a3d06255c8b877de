// The programs' JSON writer: each layout they write, strings escaped, numbers as printf writes
// them and null for what JSON cannot hold.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include "common/json.hpp"

namespace {

struct Case {
  std::string name;
  common::JsonLayout layout;
  std::function<void(common::JsonWriter&)> write;
  std::string expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// An object of a number, an object of two, an empty one and an array: at depth 0, 1 and 2.
void nested(common::JsonWriter& json) {
  json.beginObject().key("seed").number(7u);
  json.key("phases").beginObject().key("merge").beginObject();
  json.key("merges").number(std::uint64_t{9}).key("copies").number(-1L).end();
  json.key("lab").beginObject().end().end();
  json.key("range").beginArray().number(1).number(2).end().end();
}

const double kInfinity = std::numeric_limits<double>::infinity();

const Case kCases[] = {
    {"CompactAsJsonLines",
     {},
     nested,
     R"({"seed":7,"phases":{"merge":{"merges":9,"copies":-1},"lab":{}},"range":[1,2]})"},
    {"Spaced",
     {.spaced = true},
     nested,
     R"({"seed": 7, "phases": {"merge": {"merges": 9, "copies": -1}, "lab": {}}, "range": [1, 2]})"},
    // As the counts report: the run and its sections a line each, a phase's counts on one; an
    // array at depth 1 takes its lines too.
    {"LinesToDepthTwo",
     {.spaced = true, .linesBelow = 2},
     nested,
     "{\n"
     "  \"seed\": 7,\n"
     "  \"phases\": {\n"
     "    \"merge\": {\"merges\": 9, \"copies\": -1},\n"
     "    \"lab\": {}\n"
     "  },\n"
     "  \"range\": [\n"
     "    1,\n"
     "    2\n"
     "  ]\n"
     "}"},
    {"EmptyContainersOnLinesStayShut",
     {.linesBelow = 2},
     [](common::JsonWriter& json) { json.beginObject().key("a").beginArray().end().end(); },
     "{\n  \"a\":[]\n}"},
    // As the sweep's cell: one object, broken where the writer asks.
    {"NewlineBeforeAMember",
     {.spaced = true, .indent = " "},
     [](common::JsonWriter& json) {
       json.beginObject().key("a").number(1).key("b").number(2).newline();
       json.key("c").beginArray().number(3).number(4).end().end();
     },
     "{\"a\": 1, \"b\": 2,\n \"c\": [3, 4]}"},
    {"StringsEscaped",
     {},
     [](common::JsonWriter& json) {
       json.beginArray().string("say \"hi\"").string("C:\\dir").string("tab\there\nnext");
       json.string("\x01").string("é").end();
     },
     R"(["say \"hi\"","C:\\dir","tab\u0009here\u000anext","\u0001","é"])"},
    {"KeysEscaped",
     {},
     [](common::JsonWriter& json) { json.beginObject().key("a\"b").null().end(); },
     R"({"a\"b":null})"},
    {"NumbersAsPrintfWritesThem",
     {},
     [](common::JsonWriter& json) {
       json.beginArray().fixed(24.43734, 4).fixed(18.5, 0).fixed(1e20, 0).general(0.001, 9);
       json.general(1.0 / 3, 9).general(2.5e-10, 9).number(INT64_MIN).number(UINT64_MAX).end();
     },
     "[24.4373,18,100000000000000000000,0.001,0.333333333,2.5e-10,-9223372036854775808,"
     "18446744073709551615]"},
    {"WhatJsonCannotHoldIsNull",
     {},
     [](common::JsonWriter& json) {
       json.beginArray().fixed(kInfinity, 4).general(-kInfinity, 9).fixed(std::nan(""), 0);
       json.boolean(true).boolean(false).end();
     },
     "[null,null,null,true,false]"},
};

class Layouts : public ::testing::TestWithParam<Case> {};

TEST_P(Layouts, WriteWhatTheProgramsRead) {
  const Case& c = GetParam();
  std::string text;
  common::JsonWriter json(text, c.layout);
  c.write(json);
  EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Json, Layouts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(JsonObject, IsOneLineOfItsMembers) {
  EXPECT_EQ(common::jsonObject([](common::JsonWriter& json) {
              json.key("event").string("seed").key("seed").number(1);
            }),
            R"({"event":"seed","seed":1})");
}

}  // namespace
