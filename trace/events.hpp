// The one language of every sort's trace, and its one writer: the operations that carry every
// change of the array and its scratch rows (compare, write, exchange, a scratch row made or
// released), the annotations that give a sort's structure (the library's calls and its
// partitions, merges and keys), and the marks, named positions of the array, that either may
// carry. Written as JSON Lines, one event a line; docs/trace.md gives each event's fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sortbench/lab.hpp>

#include "common/json.hpp"

namespace trace {

using sortbench::lab::Operand;
using sortbench::lab::Place;
using sortbench::lab::Relation;

// The language's version, which "before" carries: a trace without one is of an earlier
// sortbench-trace.
inline constexpr int kFormat = 2;

// A mark moved to an index of the array (its length for a bound past its end), or gone.
struct Mark {
  std::string name;
  std::optional<std::size_t> index;
};
using Marks = std::vector<Mark>;

using CountList = std::vector<std::pair<const char*, std::uint64_t>>;

// The relation as the trace writes it: "<", "<=", ...
const char* symbol(Relation r);

// Writes the events of one trace into a string, each a line of JSON Lines.
class EventWriter {
 public:
  explicit EventWriter(std::string& out) : out_(out) {}

  // The array before the sort; with the lab sort McIlroy's adversary built it against, if any.
  void before(std::string_view sort, bool steps, const std::vector<long>& array,
              std::string_view adversary = {});
  // An operation, with the marks it moves and source, the line of the sort's source that made
  // it (0 when not known).
  void compare(const Operand& a, const Operand& b, Relation r, bool outcome,
               const Marks& marks = {}, unsigned source = 0);
  void write(Place to, Place from, long value, const Marks& marks = {}, unsigned source = 0);
  void exchange(const Operand& a, const Operand& b, const Marks& marks = {}, unsigned source = 0);
  // Scratch row `row` of n elements made, named as the sort names it (null: S1, S2, ...).
  void scratch(std::uint32_t row, std::size_t n, const char* name = nullptr, unsigned source = 0);
  void release(std::uint32_t row, unsigned source = 0);
  // An annotation: fields(json) writes its "event" and its fields; then the marks it moves.
  template <class Fields>
  void annotation(Fields&& fields, const Marks& marks = {}) {
    line(
        [&](common::JsonWriter& json) {
          fields(json);
          writeMarks(json, marks);
        },
        0);
  }
  void after(const std::vector<long>& array);
  void counts(std::string_view sort, const CountList& counts);

 private:
  template <class Fields>
  void line(Fields&& fields, unsigned source) {
    out_ += common::jsonObject([&](common::JsonWriter& json) {
      fields(json);
      if (source != 0) {
        json.key("line").number(source);
      }
    });
    out_ += '\n';
  }
  static void writeMarks(common::JsonWriter& json, const Marks& marks);

  std::string& out_;
};

// Writes the elements of v as the array field `name` of an event.
void writeArray(common::JsonWriter& json, const char* name, const std::vector<long>& v);

}  // namespace trace
