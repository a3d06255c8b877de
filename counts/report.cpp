#include "report.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/json.hpp"

namespace counts {

namespace {

// n with a comma between groups of three digits.
std::string thousands(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    // digits.size() - k is how many digits remain, this one included: in 45678 only k = 2 leaves
    // three, giving 45,678.
    if (k != 0 && (digits.size() - k) % 3 == 0) {
      grouped += ',';
    }
    grouped += digits[k];
  }
  return grouped;
}

// An expectation to one decimal place, its whole part grouped as thousands does.
std::string thousandsDecimal(double x) {
  // Works in tenths so that rounding carries over: 999.96 becomes 10000 tenths, split into 1,000
  // and 0. A negative x would wrap round in the unsigned type.
  const auto tenths = static_cast<std::uint64_t>(std::llround(x * 10));
  return thousands(tenths / 10) + "." + std::to_string(tenths % 10);
}

// Decides which figure a JSON ratio divides by; a count with none of these kinds has no entry
// there.
bool hasRatio(const Figure& c) { return c.kind == Kind::expected || c.kind == Kind::exact; }

// A kind's name in the table, and as a JSON key.
struct KindNames {
  const char* table;
  const char* json;
};

KindNames names(Kind s) {
  switch (s) {
    case Kind::expected:
      return {"expected", "expected"};
    case Kind::exact:
      return {"exact", "exact"};
    case Kind::atMost:
      return {"at most", "at_most"};
    case Kind::atLeast:
      return {"at least", "at_least"};
  }
  // Reached only by a value that is none of the enumerators.
  return {"", ""};
}

// count / figure with `decimals` places, or `missing` when the figure is 0.
std::string ratio(std::uint64_t count, double figure, int decimals, const char* missing) {
  if (figure == 0) {
    return missing;
  }
  char text[32];
  // snprintf cuts the text to fit the buffer. With a figure of 1 or more the longest is 20 digits,
  // the point and 6 places, 27 characters in all.
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(count) / figure);
  return text;
}

// What the table's last column says of a count beside a figure.
std::string verdict(std::uint64_t count, const Figure& c) {
  // A double holds integers exactly up to 2^53; beyond that a count next to its bound may compare
  // as equal to it.
  const auto n = static_cast<double>(count);
  switch (c.kind) {
    case Kind::atMost:
      return n <= c.value ? "within" : "outside";
    case Kind::atLeast:
      return n >= c.value ? "within" : "outside";
    default:
      return ratio(count, c.value, 4, "-");
  }
}

std::string tableFigure(const Figure& c) {
  // The bounds and exact figures began as integers in reportLines, so they are shown without a
  // decimal place.
  return c.kind == Kind::expected ? thousandsDecimal(c.value)
                                  : thousands(static_cast<std::uint64_t>(c.value));
}

void writeFigure(common::JsonWriter& json, const Figure& c) {
  json.fixed(c.value, c.kind == Kind::expected ? 4 : 0);
}

// One row of the table; the first column is width wide, as wide as the longest name in it.
void row(std::FILE* out, int width, const char* phase, const char* count,
         const std::string& counted, const char* kind, const std::string& model,
         const std::string& last) {
  // The * takes the first column's width from the argument before phase, so the heading and all
  // rows must be given the same width to line up.
  std::fprintf(out, "%-*s %-16s %15s %-8s %17s %8s\n", width, phase, count, counted.c_str(), kind,
               model.c_str(), last.c_str());
}

// A lab sort's counts, named as the table and the JSON name them.
std::vector<std::pair<const char*, std::uint64_t>> labCounts(const sortbench::lab::Counts& c) {
  // These strings become both table names and JSON keys, so renaming one changes what readers of
  // the JSON must look up. As literals they outlive the returned vector, and Line can keep the
  // bare pointers.
  return {{"comparisons", c.comparisons}, {"exchanges", c.exchanges},
          {"writes", c.writes},           {"scratch_in", c.scratchIn},
          {"scratch_out", c.scratchOut},  {"local_copies", c.localCopies},
          {"allocations", c.allocations}, {"scratch_peak", c.scratchPeak}};
}

// Writes "phases", "model" or "ratio": an object per phase, holding write(line) under the
// count's name of each line of it that keep keeps.
template <class Keep, class Write>
void section(common::JsonWriter& json, const char* name, const std::vector<Line>& lines, Keep keep,
             Write write) {
  json.key(name).beginObject();
  const char* phase = nullptr;
  for (const Line& l : lines) {
    if (!keep(l)) {
      continue;
    }
    if (phase == nullptr || std::strcmp(phase, l.phase) != 0) {
      if (phase != nullptr) {
        json.end();
      }
      json.key(l.phase).beginObject();
      phase = l.phase;
    }
    json.key(l.count);
    write(l);
  }
  if (phase != nullptr) {
    json.end();
  }
  json.end();
}

}  // namespace

namespace {

double d(std::uint64_t x) { return static_cast<double>(x); }

// The library's counts beside their exact figures, on a shape whose order its size fixes.
void exactLines(const RunCounts& m, std::vector<Line>& l) {
  const auto exact = [](std::uint64_t x) { return std::vector<Figure>{{Kind::exact, d(x)}}; };
  if (m.insertion) {
    const model::ExactInsertion& e = m.exact.insertion;
    l.push_back({"insertion", "comparisons", m.insertionCounts.comparisons, exact(e.comparisons)});
    l.push_back({"insertion", "shifts", m.insertionCounts.shifts, exact(e.shifts)});
  }
  const instrumented::QuicksortCounts& r = m.quicksort;
  const model::ExactQuicksort& e = m.exact.quicksort;
  l.push_back({"quicksort", "comparisons", r.comparisons, exact(e.comparisons)});
  l.push_back({"quicksort", "exchanges", r.exchanges, exact(e.exchanges)});
  l.push_back({"quicksort", "partitions", r.partitions, exact(e.partitions)});
  l.push_back({"quicksort", "partition_depth", r.partitionDepth, exact(e.partitionDepth)});
  l.push_back({"quicksort", "stack_depth", r.stackDepth, exact(e.stackDepth)});
  const instrumented::MergeCounts& f = m.merge;
  const model::Merge& mf = m.mergeModel;
  l.push_back({"merge", "comparisons", f.comparisons, exact(m.exact.mergeComparisons)});
  l.push_back({"merge", "merges", f.merges, exact(mf.merges)});
  l.push_back({"merge", "allocations", f.allocations, exact(mf.allocations)});
  l.push_back({"merge", "copies", f.copies, exact(mf.copies)});
}

// The library's counts beside the model's expectations for the run's draw; at 1 value every
// array drawn is all equal, and its counts are that order's, exactly.
void lawLines(const RunCounts& m, std::vector<Line>& l) {
  l.push_back({"insertion", "fill", m.drawn, {{Kind::exact, d(m.n)}}});
  if (m.values == 1) {
    exactLines(m, l);
    return;
  }
  if (m.insertion) {
    const model::Insertion& mi = m.insertionModel;
    l.push_back({"insertion",
                 "comparisons",
                 m.insertionCounts.comparisons,
                 {{Kind::expected, mi.comparisons}}});
    l.push_back({"insertion", "shifts", m.insertionCounts.shifts, {{Kind::expected, mi.shifts}}});
  }
  const instrumented::QuicksortCounts& r = m.quicksort;
  const model::Quicksort& mr = m.quicksortModel;
  l.push_back({"quicksort", "comparisons", r.comparisons, {{Kind::expected, mr.comparisons}}});
  l.push_back({"quicksort", "exchanges", r.exchanges, {{Kind::expected, mr.exchanges}}});
  l.push_back({"quicksort", "partitions", r.partitions, {{Kind::expected, mr.partitions}}});
  l.push_back({"quicksort",
               "partition_depth",
               r.partitionDepth,
               {{Kind::atLeast, d(mr.partitionDepthMin)}}});
  l.push_back({"quicksort", "stack_depth", r.stackDepth, {{Kind::atMost, d(mr.stackDepthMax)}}});
  const instrumented::MergeCounts& f = m.merge;
  const model::Merge& mf = m.mergeModel;
  l.push_back({"merge",
               "comparisons",
               f.comparisons,
               {{Kind::expected, mf.comparisons},
                {Kind::atLeast, d(mf.comparisonsLow)},
                {Kind::atMost, d(mf.comparisonsHigh)}}});
  l.push_back({"merge", "merges", f.merges, {{Kind::exact, d(mf.merges)}}});
  l.push_back({"merge", "allocations", f.allocations, {{Kind::exact, d(mf.allocations)}}});
  l.push_back({"merge", "copies", f.copies, {{Kind::exact, d(mf.copies)}}});
}

// The library's counts beside what holds for any array; with Figures::order, beside the
// quicksort's expectations over the order of the values drawn too.
void boundLines(const RunCounts& m, std::vector<Line>& l) {
  if (m.insertion) {
    l.push_back({"insertion", "comparisons", m.insertionCounts.comparisons, {}});
    l.push_back({"insertion", "shifts", m.insertionCounts.shifts, {}});
  }
  const instrumented::QuicksortCounts& r = m.quicksort;
  const model::Quicksort& mr = m.quicksortModel;
  const auto expected = [&m](double x) {
    return m.figures == Figures::order ? std::vector<Figure>{{Kind::expected, x}}
                                       : std::vector<Figure>{};
  };
  l.push_back({"quicksort", "comparisons", r.comparisons, expected(mr.comparisons)});
  l.push_back({"quicksort", "exchanges", r.exchanges, expected(mr.exchanges)});
  l.push_back({"quicksort", "partitions", r.partitions, expected(mr.partitions)});
  l.push_back({"quicksort",
               "partition_depth",
               r.partitionDepth,
               {{Kind::atLeast, d(mr.partitionDepthMin)}}});
  l.push_back({"quicksort", "stack_depth", r.stackDepth, {{Kind::atMost, d(mr.stackDepthMax)}}});
  const instrumented::MergeCounts& f = m.merge;
  const model::Merge& mf = m.mergeModel;
  l.push_back({"merge",
               "comparisons",
               f.comparisons,
               {{Kind::atLeast, d(mf.comparisonsLow)}, {Kind::atMost, d(mf.comparisonsHigh)}}});
  l.push_back({"merge", "merges", f.merges, {{Kind::exact, d(mf.merges)}}});
  l.push_back({"merge", "allocations", f.allocations, {{Kind::exact, d(mf.allocations)}}});
  l.push_back({"merge", "copies", f.copies, {{Kind::exact, d(mf.copies)}}});
}

// Whether every phase sorted the same array: given, or of a shape that draws nothing.
bool samePhases(const RunCounts& m) { return !m.input.empty() || m.figures == Figures::exact; }

// The first line of the table: where the arrays came from.
std::string origin(const RunCounts& m) {
  if (m.adversary) {
    return "adversaries' inputs, size " + thousands(m.n);
  }
  if (!m.input.empty()) {
    return "input " + (m.input == "-" ? std::string("(standard input)") : m.input) + ", size " +
           thousands(m.n);
  }
  std::string text = m.modelOnly ? "the model's figures alone, " : "";
  text += m.figures == Figures::exact ? "" : "seed " + std::to_string(m.seed) + ", ";
  text += "size " + thousands(m.n) + ", ";
  if (m.shape.kind == common::ShapeKind::random) {
    text += "values " + thousands(static_cast<std::uint64_t>(m.values));
  } else {
    text += "shape " + common::shapeName(m.shape);
  }
  if (!m.lab.empty() && !samePhases(m)) {
    text += "; lab sorts on the " + std::string(common::sortName(m.labPhase)) + " phase's array";
  }
  return text;
}

}  // namespace

std::vector<Line> reportLines(const RunCounts& m) {
  std::vector<Line> l;
  if (!m.adversary) {
    switch (m.figures) {
      case Figures::law:
        lawLines(m, l);
        break;
      case Figures::exact:
        exactLines(m, l);
        break;
      case Figures::order:
      case Figures::bounds:
        boundLines(m, l);
        break;
    }
  }
  for (const LabCounts& lab : m.lab) {
    for (const auto& [name, value] : labCounts(lab.counts)) {
      l.push_back({lab.name, name, value, {}});
    }
  }
  return l;
}

void writeTable(const RunCounts& m, std::FILE* out) {
  std::fprintf(out, "%s\n", origin(m).c_str());
  const std::vector<Line> lines = reportLines(m);
  int width = 10;
  for (const Line& l : lines) {
    width = std::max(width, static_cast<int>(std::strlen(l.phase)));
  }
  row(out, width, "phase", "count", "counted", "kind", "model", "ratio");
  // Without a run there is no count to set beside a figure.
  const auto counted = [&m](const Line& l) { return m.modelOnly ? "-" : thousands(l.value); };
  for (const Line& l : lines) {
    if (l.figures.empty()) {
      row(out, width, l.phase, l.count, counted(l), "-", "-", "-");
    }
    bool firstRow = true;
    for (const Figure& c : l.figures) {
      row(out, width, firstRow ? l.phase : "", firstRow ? l.count : "", firstRow ? counted(l) : "",
          names(c.kind).table, tableFigure(c), m.modelOnly ? "-" : verdict(l.value, c));
      firstRow = false;
    }
  }
}

void writeJson(const RunCounts& m, std::FILE* out) {
  std::string text;
  // The run and its sections a line each, each phase's counts on one.
  common::JsonWriter json(text, {.spaced = true, .linesBelow = 2});
  json.beginObject();
  if (m.adversary) {
    json.key("adversary").boolean(true);
  } else if (!m.input.empty()) {
    json.key("input").string(m.input);
  } else if (m.figures != Figures::exact) {
    json.key("seed").number(m.seed);
  }
  json.key("size").number(m.n);
  if (m.adversary || !m.input.empty()) {
    // Neither drawn nor of a shape: nothing more says where the values came from.
  } else if (m.shape.kind == common::ShapeKind::random) {
    json.key("values").number(m.values);
  } else {
    json.key("shape").string(common::shapeName(m.shape));
  }
  if (!m.lab.empty() && !m.adversary && !samePhases(m)) {
    json.key("lab_phase").string(common::sortName(m.labPhase));
  }
  const std::vector<Line> lines = reportLines(m);
  const auto all = [](const Line&) { return true; };
  if (!m.modelOnly) {
    section(json, "phases", lines, all, [&](const Line& l) { json.number(l.value); });
  }
  section(json, "model", lines, all, [&](const Line& l) {
    json.beginObject();
    for (const Figure& c : l.figures) {
      json.key(names(c.kind).json);
      writeFigure(json, c);
    }
    json.end();
  });
  if (!m.modelOnly) {
    section(
        json, "ratio", lines,
        [](const Line& l) { return std::any_of(l.figures.begin(), l.figures.end(), hasRatio); },
        [&](const Line& l) {
          const Figure& c = *std::find_if(l.figures.begin(), l.figures.end(), hasRatio);
          if (c.value == 0) {
            json.null();
          } else {
            json.fixed(static_cast<double>(l.value) / c.value, 6);
          }
        });
  }
  json.end();
  text += '\n';
  std::fputs(text.c_str(), out);
}

}  // namespace counts
