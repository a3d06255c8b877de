#include "lab_trace.hpp"

#include <cinttypes>
#include <cstdint>
#include <string>
#include <utility>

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

// A place as JSON: {"row":0,"index":i}, row 0 the array; {"row":"local"}.
std::string placeJson(const Place& p) {
  if (p.row == sortbench::lab::kLocal) {
    return R"({"row":"local"})";
  }
  return R"({"row":)" + std::to_string(p.row) + R"(,"index":)" + std::to_string(p.index) + "}";
}

std::string operandJson(const Operand& o) {
  std::string place = placeJson(o.place);
  place.pop_back();
  return place + R"(,"value":)" + std::to_string(o.value) + "}";
}

// Keeps each operation as its line, and stops the run past the limit.
class Lines : public sortbench::lab::Recorder {
 public:
  Lines(bool json, std::size_t limit) : json_(json), limit_(limit) {}

  void compare(const Operand& a, const Operand& b, Relation r, bool outcome) override {
    const char* result = outcome ? "true" : "false";
    add(json_ ? R"({"event":"compare","a":)" + operandJson(a) + R"(,"b":)" + operandJson(b) +
                    R"(,"relation":")" + symbol(r) + R"(","outcome":)" + result + "}"
              : "compare " + placeText(a.place) + "=" + std::to_string(a.value) + " " + symbol(r) +
                    " " + placeText(b.place) + "=" + std::to_string(b.value) + ": " + result);
  }
  void write(Place to, Place from, long value) override {
    add(json_ ? R"({"event":"write","to":)" + placeJson(to) + R"(,"from":)" + placeJson(from) +
                    R"(,"value":)" + std::to_string(value) + "}"
              : "write " + placeText(to) + " <- " + placeText(from) + " " + std::to_string(value));
  }
  void exchange(const Operand& a, const Operand& b) override {
    add(json_ ? R"({"event":"exchange","a":)" + operandJson(a) + R"(,"b":)" + operandJson(b) + "}"
              : "exchange " + placeText(a.place) + "=" + std::to_string(a.value) + " " +
                    placeText(b.place) + "=" + std::to_string(b.value));
  }
  void scratchMade(std::uint32_t row, std::size_t n) override {
    add(json_ ? R"({"event":"scratch","row":)" + std::to_string(row) + R"(,"size":)" +
                    std::to_string(n) + "}"
              : "scratch S" + std::to_string(row) + " of " + std::to_string(n) + " made");
  }
  // Not counted against the limit, and never stopped: a destructor reports it.
  void scratchReleased(std::uint32_t row) override {
    if (steps_ <= limit_) {
      text_ += json_ ? R"({"event":"release","row":)" + std::to_string(row) + "}\n"
                     : "scratch S" + std::to_string(row) + " released\n";
    }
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

std::string arrayJson(const std::vector<long>& A) {
  std::string s = "[";
  for (std::size_t k = 0; k < A.size(); ++k) {
    s.append(k == 0 ? "" : ",").append(std::to_string(A[k]));
  }
  return s + "]";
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
  std::string text;
  if (origin.seed) {
    const std::string seed = std::to_string(*origin.seed);
    const std::string size = std::to_string(origin.count);
    const std::string values = std::to_string(origin.values);
    text = json ? R"({"event":"seed","seed":)" + seed + R"(,"size":)" + size + R"(,"values":)" +
                      values + "}\n"
                : "seed " + seed + ", size " + size + ", values " + values + "\n";
  }
  text += json ? R"({"event":"before","sort":")" + std::string(sort.name) + R"(","array":)" +
                     arrayJson(A) + "}\n"
               : "before " + arrayText(A) + "\n";
  text += lines.text();
  text += json ? R"({"event":"after","array":)" + arrayJson(after) + "}\n" +
                     R"({"event":"counts","sort":")" + sort.name + "\""
               : "after " + arrayText(after) + "\ncounts: ";
  const char* separator = "";
  for (const auto& [name, value] : countsOf(counts)) {
    text += json ? std::string(",\"") + name + "\":" + std::to_string(value)
                 : separator + std::string(name) + " " + std::to_string(value);
    separator = ", ";
  }
  return text + (json ? "}\n" : "\n");
}

}  // namespace trace
