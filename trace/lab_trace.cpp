#include "lab_trace.hpp"

#include <cinttypes>
#include <cstdint>
#include <string>
#include <utility>

#include "common/json.hpp"

namespace trace {
namespace {

using sortbench::lab::Operand;
using sortbench::lab::Place;
using sortbench::lab::Relation;

const char* symbol(Relation r) {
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

// A place as the text names it: A[i] in the array, S1[i] in scratch row 1, local.
std::string placeText(const Place& p) {
  if (p.row == sortbench::lab::kLocal) {
    return "local";
  }
  std::string text = p.row == sortbench::lab::kArray ? "A" : "S";
  if (p.row != sortbench::lab::kArray) {
    text.append(std::to_string(p.row));
  }
  text.append("[").append(std::to_string(p.index)).append("]");
  return text;
}

// A place as JSON: {"row":0,"index":i}, row 0 the array; {"row":"local"}; with its value
// after, for an operand.
void writePlace(common::JsonWriter& json, const Place& p, const long* value = nullptr) {
  json.beginObject();
  if (p.row == sortbench::lab::kLocal) {
    json.key("row").string("local");
  } else {
    json.key("row").number(p.row).key("index").number(p.index);
  }
  if (value != nullptr) {
    json.key("value").number(*value);
  }
  json.end();
}

void writeOperand(common::JsonWriter& json, const char* name, const Operand& o) {
  writePlace(json.key(name), o.place, &o.value);
}

// Keeps each operation as its line, and stops the run past the limit.
class Lines : public sortbench::lab::Recorder {
 public:
  Lines(bool json, std::size_t limit) : json_(json), limit_(limit) {}

  void compare(const Operand& a, const Operand& b, Relation r, bool outcome) override {
    if (!json_) {
      add("compare " + placeText(a.place) + "=" + std::to_string(a.value) + " " + symbol(r) + " " +
          placeText(b.place) + "=" + std::to_string(b.value) + ": " + (outcome ? "true" : "false"));
      return;
    }
    add(common::jsonObject([&](common::JsonWriter& json) {
      json.key("event").string("compare");
      writeOperand(json, "a", a);
      writeOperand(json, "b", b);
      json.key("relation").string(symbol(r)).key("outcome").boolean(outcome);
    }));
  }
  void write(Place to, Place from, long value) override {
    if (!json_) {
      add("write " + placeText(to) + " <- " + placeText(from) + " " + std::to_string(value));
      return;
    }
    add(common::jsonObject([&](common::JsonWriter& json) {
      json.key("event").string("write");
      writePlace(json.key("to"), to);
      writePlace(json.key("from"), from);
      json.key("value").number(value);
    }));
  }
  void exchange(const Operand& a, const Operand& b) override {
    if (!json_) {
      add("exchange " + placeText(a.place) + "=" + std::to_string(a.value) + " " +
          placeText(b.place) + "=" + std::to_string(b.value));
      return;
    }
    add(common::jsonObject([&](common::JsonWriter& json) {
      json.key("event").string("exchange");
      writeOperand(json, "a", a);
      writeOperand(json, "b", b);
    }));
  }
  void scratchMade(std::uint32_t row, std::size_t n) override {
    if (!json_) {
      add("scratch S" + std::to_string(row) + " of " + std::to_string(n) + " made");
      return;
    }
    add(common::jsonObject([&](common::JsonWriter& json) {
      json.key("event").string("scratch").key("row").number(row).key("size").number(n);
    }));
  }
  // Not counted against the limit, and never stopped: a destructor reports it.
  void scratchReleased(std::uint32_t row) override {
    if (steps_ > limit_) {
      return;
    }
    if (json_) {
      text_ += common::jsonObject([&](common::JsonWriter& json) {
        json.key("event").string("release").key("row").number(row);
      });
    } else {
      text_ += "scratch S" + std::to_string(row) + " released";
    }
    text_ += '\n';
  }

  const std::string& text() const { return text_; }

 private:
  void add(const std::string& line) {
    if (++steps_ > limit_) {
      throw sortbench::lab::Stop("step limit");
    }
    text_ += line;
    text_ += '\n';
  }

  bool json_;
  std::size_t limit_;
  std::size_t steps_ = 0;
  std::string text_;
};

std::string arrayText(const std::vector<long>& A) {
  std::string s = "[";
  for (std::size_t k = 0; k < A.size(); ++k) {
    s.append(k == 0 ? " " : " , ").append(std::to_string(A[k]));
  }
  return s + " ]";
}

void writeArray(common::JsonWriter& json, const char* name, const std::vector<long>& A) {
  json.key(name).beginArray();
  for (const long x : A) {
    json.number(x);
  }
  json.end();
}

// The lines of text or JSON around the operations: the origin's, the array's before, and after.
std::string seedLine(const Origin& origin, bool json) {
  if (!json) {
    return "seed " + std::to_string(*origin.seed) + ", size " + std::to_string(origin.count) +
           ", values " + std::to_string(origin.values) + "\n";
  }
  return common::jsonObject([&](common::JsonWriter& j) {
           j.key("event").string("seed").key("seed").number(*origin.seed);
           j.key("size").number(origin.count).key("values").number(origin.values);
         }) +
         "\n";
}

std::vector<std::pair<const char*, std::uint64_t>> countsOf(const sortbench::lab::Counts& c) {
  return {{"comparisons", c.comparisons}, {"exchanges", c.exchanges},
          {"writes", c.writes},           {"scratch_in", c.scratchIn},
          {"scratch_out", c.scratchOut},  {"local_copies", c.localCopies},
          {"allocations", c.allocations}, {"scratch_peak", c.scratchPeak}};
}

}  // namespace

std::string labTrace(const sortbench::lab::Entry& sort, const std::vector<long>& A,
                     const Origin& origin, bool json, std::size_t limit, std::string* hint) {
  Lines lines(json, limit);
  std::vector<long> after;
  sortbench::lab::Counts counts;
  try {
    counts = sortbench::lab::count(sort, A.data(), A.size(), &lines, &after);
  } catch (const sortbench::lab::Stop&) {
    throw StepLimit("lab sort '" + std::string(sort.name) + "' makes more than " +
                    std::to_string(limit) + " operations, the trace's limit (--limit)");
  }
  if (hint != nullptr) {
    *hint = sortbench::lab::exchangeHint(sort.name, counts);
  }
  std::string text = origin.seed ? seedLine(origin, json) : "";
  if (!json) {
    text +=
        "before " + arrayText(A) + "\n" + lines.text() + "after " + arrayText(after) + "\ncounts: ";
    const char* separator = "";
    for (const auto& [name, value] : countsOf(counts)) {
      text += separator + std::string(name) + " " + std::to_string(value);
      separator = ", ";
    }
    return text + "\n";
  }
  text += common::jsonObject([&](common::JsonWriter& j) {
    j.key("event").string("before").key("sort").string(sort.name);
    writeArray(j, "array", A);
  });
  text += "\n" + lines.text();
  text += common::jsonObject([&](common::JsonWriter& j) {
    j.key("event").string("after");
    writeArray(j, "array", after);
  });
  text += "\n";
  text += common::jsonObject([&](common::JsonWriter& j) {
    j.key("event").string("counts").key("sort").string(sort.name);
    for (const auto& [name, value] : countsOf(counts)) {
      j.key(name).number(value);
    }
  });
  return text + "\n";
}

}  // namespace trace
