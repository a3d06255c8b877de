#include "lab_trace.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <string>
#include <utility>

#include "events.hpp"
#include "source_lines.hpp"

namespace trace {
namespace {

// A place as the text names it: A[i] in the array, S1[i] in scratch row 1, local.
std::string placeText(const Place& p) {
  if (p.row == sortbench::lab::kLocal) {
    return "local";
  }
  // The array's row number is left out and a scratch row's is kept: index 5 reads A[5] in the
  // array and S2[5] in row 2.
  std::string text = p.row == sortbench::lab::kArray ? "A" : "S";
  if (p.row != sortbench::lab::kArray) {
    text.append(std::to_string(p.row));
  }
  text.append("[").append(std::to_string(p.index)).append("]");
  return text;
}

// Keeps each operation as its line, of text or in the one language of events, with the marks
// it moved, and stops the run past the limit; or, for a build that cannot throw, keeps nothing
// past it.
class Lines : public sortbench::lab::Recorder {
 public:
  Lines(bool json, std::size_t limit, std::size_t n, bool throws = true,
        const SourceLines* source = nullptr)
      : json_(json), throws_(throws), limit_(limit), n_(n), source_(source), events_(text_) {}

  void compare(const Operand& a, const Operand& b, Relation r, bool outcome) override {
    if (!counted()) {
      return;
    }
    const Marks marks = moved();
    if (json_) {
      events_.compare(a, b, r, outcome, marks, sourceLine());
    } else {
      line("compare " + placeText(a.place) + "=" + std::to_string(a.value) + " " + symbol(r) + " " +
               placeText(b.place) + "=" + std::to_string(b.value) + ": " +
               (outcome ? "true" : "false"),
           marks);
    }
  }
  void write(Place to, Place from, long value) override {
    if (!counted()) {
      return;
    }
    const Marks marks = moved();
    if (json_) {
      events_.write(to, from, value, marks, sourceLine());
    } else {
      line("write " + placeText(to) + " <- " + placeText(from) + " " + std::to_string(value),
           marks);
    }
  }
  void exchange(const Operand& a, const Operand& b) override {
    if (!counted()) {
      return;
    }
    const Marks marks = moved();
    if (json_) {
      events_.exchange(a, b, marks, sourceLine());
    } else {
      line("exchange " + placeText(a.place) + "=" + std::to_string(a.value) + " " +
               placeText(b.place) + "=" + std::to_string(b.value),
           marks);
    }
  }
  void scratchMade(std::uint32_t row, std::size_t n) override {
    if (!counted()) {
      return;
    }
    if (json_) {
      events_.scratch(row, n, nullptr, sourceLine());
    } else {
      line("scratch S" + std::to_string(row) + " of " + std::to_string(n) + " made", {});
    }
  }
  // Not counted against the limit, and never stopped: a destructor reports it.
  void scratchReleased(std::uint32_t row) override {
    if (steps_ > limit_) {
      return;
    }
    if (json_) {
      events_.release(row, sourceLine());
    } else {
      line("scratch S" + std::to_string(row) + " released", {});
    }
  }

  const std::string& text() const { return text_; }
  bool over() const { return steps_ > limit_; }

 private:
  // The line of the sort's source under way, when asked and told.
  unsigned sourceLine() const { return source_ != nullptr ? source_->now() : 0; }
  // Counts an operation against the limit; returns whether it is kept.
  bool counted() {
    if (++steps_ <= limit_) {
      return true;
    }
    if (throws_) {
      throw sortbench::lab::Stop("step limit");
    }
    return false;
  }
  // The marks moved since the last operation kept.
  Marks moved() {
    Marks now;
    for (const sortbench::lab::MarkAt& m : sortbench::lab::liveMarks()) {
      // A mark past the array's end and its bound names no place: it goes.
      if (m.index <= n_) {
        now.push_back({m.name, m.index});
      }
    }
    const auto find = [](const Marks& marks, const std::string& name) {
      return std::find_if(marks.begin(), marks.end(),
                          [&](const Mark& m) { return m.name == name; });
    };
    Marks moved;
    for (const Mark& m : now) {
      const auto was = find(marks_, m.name);
      if (was == marks_.end() || was->index != m.index) {
        moved.push_back(m);
      }
    }
    for (const Mark& m : marks_) {
      if (find(now, m.name) == now.end()) {
        moved.push_back({m.name, std::nullopt});
      }
    }
    marks_ = std::move(now);
    return moved;
  }
  // A line of text, and the marks it moved: "; i 0, j -" for i at 0 and j gone.
  void line(const std::string& text, const Marks& marks) {
    text_ += text;
    const char* separator = "; ";
    for (const Mark& m : marks) {
      text_ += separator + m.name + " " + (m.index ? std::to_string(*m.index) : "-");
      separator = ", ";
    }
    text_ += '\n';
  }

  bool json_;
  bool throws_;
  std::size_t limit_;
  std::size_t n_;
  const SourceLines* source_;
  std::size_t steps_ = 0;
  std::string text_;
  EventWriter events_;
  Marks marks_;  // as last written, in the order made
};

std::string arrayText(const std::vector<long>& A) {
  // Gives [ 1 , 2 ] for two elements and [ ] for none, the same form as writeValues in output.cpp.
  std::string s = "[";
  for (std::size_t k = 0; k < A.size(); ++k) {
    s.append(k == 0 ? " " : " , ").append(std::to_string(A[k]));
  }
  return s + " ]";
}

CountList countsOf(const sortbench::lab::Counts& c) {
  return {{"comparisons", c.comparisons}, {"exchanges", c.exchanges},
          {"writes", c.writes},           {"scratch_in", c.scratchIn},
          {"scratch_out", c.scratchOut},  {"local_copies", c.localCopies},
          {"allocations", c.allocations}, {"scratch_peak", c.scratchPeak}};
}

// The JSON Lines of a lab sort's trace: origin's line when it has a seed, the array before,
// the operations, after and the counts.
std::string jsonLines(const sortbench::lab::Entry& sort, const std::vector<long>& A,
                      const Origin& origin, const std::string& operations,
                      const std::vector<long>& after, const sortbench::lab::Counts& counts) {
  std::string text;
  EventWriter events(text);
  if (origin.seed) {
    text += originLine(origin, true) + "\n";
  }
  events.before(sort.name, true, A, origin.adversary);
  text += operations;
  events.after(after);
  events.counts(sort.name, countsOf(counts));
  return text;
}

std::string stepLimit(const sortbench::lab::Entry& sort, std::size_t limit) {
  return "lab sort '" + std::string(sort.name) + "' makes more than " + std::to_string(limit) +
         " operations, the trace's limit (--limit)";
}

}  // namespace

std::string labTrace(const sortbench::lab::Entry& sort, const std::vector<long>& A,
                     const Origin& origin, bool json, std::size_t limit, std::string* hint,
                     bool withLines) {
  const SourceLines source(sort);
  Lines lines(json, limit, A.size(), true, withLines ? &source : nullptr);
  std::vector<long> after;
  sortbench::lab::Counts counts;
  try {
    counts = sortbench::lab::count(sort, A.data(), A.size(), &lines, &after);
  } catch (const sortbench::lab::Stop&) {
    throw StepLimit(stepLimit(sort, limit));
  }
  if (hint != nullptr) {
    *hint = sortbench::lab::exchangeHint(sort.name, counts);
  }
  if (json) {
    return jsonLines(sort, A, origin, lines.text(), after, counts);
  }
  std::string text = origin.seed || told(origin) ? originLine(origin, false) + "\n" : "";
  text +=
      "before " + arrayText(A) + "\n" + lines.text() + "after " + arrayText(after) + "\ncounts: ";
  const char* separator = "";
  for (const auto& [name, value] : countsOf(counts)) {
    text += separator + std::string(name) + " " + std::to_string(value);
    separator = ", ";
  }
  return text + "\n";
}

std::string labTraceWithin(const sortbench::lab::Entry& sort, const std::vector<long>& A,
                           const Origin& origin, std::size_t limit, std::string& refusal) {
  Lines lines(true, limit, A.size(), false);
  std::vector<long> after;
  const sortbench::lab::Counts counts =
      sortbench::lab::count(sort, A.data(), A.size(), &lines, &after);
  if (lines.over()) {
    refusal = stepLimit(sort, limit);
    return "";
  }
  return jsonLines(sort, A, origin, lines.text(), after, counts);
}

}  // namespace trace
