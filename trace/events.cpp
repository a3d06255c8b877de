/*
 * Turns the steps of a sort into JSON objects, one a line, appended to a string the caller owns.
 * Operations pass their fields as a lambda to line, while annotations go through annotation, which
 * adds the marks and calls line without a source line. The writer keeps no state but its reference
 * to that string, so the caller alone decides the order of events, and can add text of its own
 * between them.
 */
#include "events.hpp"

namespace trace {

namespace {

// A place: {"row":0,"index":i}, row 0 the array; {"row":"local"}; with its value after, for an
// operand.
void writePlace(common::JsonWriter& json, const Place& p, const long* value = nullptr) {
  json.beginObject();
  // A local has no position, so its object carries no index.
  if (p.row == sortbench::lab::kLocal) {
    json.key("row").string("local");
  } else {
    json.key("row").number(p.row).key("index").number(p.index);
  }
  // Null when the event gives the value itself, as write does once for both of its places.
  if (value != nullptr) {
    json.key("value").number(*value);
  }
  json.end();
}

void writeOperand(common::JsonWriter& json, const char* name, const Operand& o) {
  writePlace(json.key(name), o.place, &o.value);
}

}  // namespace

const char* symbol(Relation r) {
  // No default, so a compiler that warns about unhandled enumerators can point out a new relation;
  // notEqual leaves the switch to share the final return.
  switch (r) {
    case Relation::less:
      return "<";
    case Relation::lessEqual:
      return "<=";
    case Relation::greater:
      return ">";
    case Relation::greaterEqual:
      return ">=";
    case Relation::equal:
      return "==";
    case Relation::notEqual:
      break;
  }
  return "!=";
}

void writeArray(common::JsonWriter& json, const char* name, const std::vector<long>& v) {
  json.key(name).beginArray();
  for (const long x : v) {
    json.number(x);
  }
  json.end();
}

void EventWriter::writeMarks(common::JsonWriter& json, const Marks& marks) {
  // With no marks the event has no "marks" field at all, rather than an empty object.
  if (marks.empty()) {
    return;
  }
  json.key("marks").beginObject();
  for (const Mark& m : marks) {
    json.key(m.name);
    // Tests whether an index is present, not its value: i at 0 and j gone give {"i":0,"j":null}.
    if (m.index) {
      json.number(*m.index);
    } else {
      json.null();
    }
  }
  json.end();
}

void EventWriter::before(std::string_view sort, bool steps, const std::vector<long>& array,
                         std::string_view adversary) {
  annotation([&](common::JsonWriter& json) {
    json.key("event").string("before").key("sort").string(sort).key("steps").boolean(steps);
    writeArray(json, "array", array);
    if (!adversary.empty()) {
      json.key("adversary").string(adversary);
    }
    json.key("format").number(kFormat);
  });
}

void EventWriter::compare(const Operand& a, const Operand& b, Relation r, bool outcome,
                          const Marks& marks, unsigned source) {
  // The outcome is written as the caller reports it, not worked out again from the two values.
  line(
      [&](common::JsonWriter& json) {
        json.key("event").string("compare");
        writeOperand(json, "a", a);
        writeOperand(json, "b", b);
        json.key("relation").string(symbol(r)).key("outcome").boolean(outcome);
        writeMarks(json, marks);
      },
      source);
}

void EventWriter::write(Place to, Place from, long value, const Marks& marks, unsigned source) {
  line(
      [&](common::JsonWriter& json) {
        json.key("event").string("write");
        writePlace(json.key("to"), to);
        writePlace(json.key("from"), from);
        json.key("value").number(value);
        writeMarks(json, marks);
      },
      source);
}

void EventWriter::exchange(const Operand& a, const Operand& b, const Marks& marks,
                           unsigned source) {
  line(
      [&](common::JsonWriter& json) {
        json.key("event").string("exchange");
        writeOperand(json, "a", a);
        writeOperand(json, "b", b);
        writeMarks(json, marks);
      },
      source);
}

void EventWriter::scratch(std::uint32_t row, std::size_t n, const char* name, unsigned source) {
  line(
      [&](common::JsonWriter& json) {
        json.key("event").string("scratch").key("row").number(row).key("size").number(n);
        // Without a name the field is left out, and the row number alone identifies the scratch
        // row.
        if (name != nullptr) {
          json.key("name").string(name);
        }
      },
      source);
}

void EventWriter::release(std::uint32_t row, unsigned source) {
  line(
      [&](common::JsonWriter& json) { json.key("event").string("release").key("row").number(row); },
      source);
}

void EventWriter::after(const std::vector<long>& array) {
  annotation([&](common::JsonWriter& json) {
    json.key("event").string("after");
    writeArray(json, "array", array);
  });
}

void EventWriter::counts(std::string_view sort, const CountList& counts) {
  annotation([&](common::JsonWriter& json) {
    json.key("event").string("counts").key("sort").string(sort);
    // Each count becomes a field beside "event" and "sort", in list order, so a count must not
    // take either of those names.
    for (const auto& [name, value] : counts) {
      json.key(name).number(value);
    }
  });
}

}  // namespace trace
