/*
 * Writes a recorded Trace, either as indented text on standard output or as JSON Lines to a given
 * stream. writeText goes through the partition, merge and insertion records, and looks up
 * trace.steps for the moves inside each when steps are asked for. writeJsonLines goes through
 * trace.steps instead and hands them to an Emitter, which replays the sort and turns each step
 * into operations and annotations for an EventWriter. The Emitter keeps its array copy, marks and
 * merge buffers from one step to the next, so the steps must reach it in recorded order, from the
 * first.
 */
#include "output.hpp"

#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sortbench/utils.hpp>

#include "common/json.hpp"
#include "events.hpp"

namespace trace {

namespace {

// The sort's counts, named as sortbench-counts names them.
CountList countsOf(const Trace& trace) {
  // There is no default, so a compiler that checks switches over enumerations can point out a Sort
  // added without its counts.
  switch (trace.sort) {
    case Sort::quicksort:
      return {{"comparisons", trace.quicksort.comparisons},
              {"exchanges", trace.quicksort.exchanges},
              {"partitions", trace.quicksort.partitions},
              {"partition_depth", trace.quicksort.partitionDepth},
              {"stack_depth", trace.quicksort.stackDepth}};
    case Sort::merge:
      return {{"comparisons", trace.merge.comparisons},
              {"merges", trace.merge.merges},
              {"allocations", trace.merge.allocations},
              {"copies", trace.merge.copies}};
    case Sort::insertion:
      return {{"comparisons", trace.insertion.comparisons}, {"shifts", trace.insertion.shifts}};
  }
  return {};
}

// Writes [first, last) as affichertab does, "[ 1 , 2 ]", without its newline.
void writeValues(const long* first, const long* last, std::FILE* out) {
  // For 1 and 2 the pieces are "[ ", "1 , ", "2 " and "]": the last element drops its comma but
  // keeps its blank. An empty range gives "[ ]".
  std::fputs("[ ", out);
  for (const long* p = first; p != last; ++p) {
    std::fprintf(out, p + 1 == last ? "%ld " : "%ld , ", *p);
  }
  std::fputs("]", out);
}

// An empty vector may give a null data(), but first then equals last and nothing is read.
void writeValues(const std::vector<long>& v, std::FILE* out) {
  writeValues(v.data(), v.data() + v.size(), out);
}

// Text, on standard output.

// The element count of a traced array, which the trace's bound keeps far below INT_MAX.
int count(const std::vector<long>& v) { return static_cast<int>(v.size()); }

// Ends a line with v, as affichertab prints it.
void endLineWith(const std::vector<long>& v) { sortbench::affichertab(v.data(), count(v)); }

// Depths count from 1, so the whole array's work gets no blanks and depth 3 gets four.
void indent(std::uint64_t depth) {
  for (std::uint64_t d = 1; d < depth; ++d) {
    std::fputs("  ", stdout);
  }
}

// The moves among the steps [firstStep, endStep) of one call, one line each.
void writeMoves(const Trace& trace, std::size_t firstStep, std::size_t endStep,
                std::uint64_t depth) {
  for (std::size_t k = firstStep; k < endStep; ++k) {
    const Step& p = trace.steps[k];
    // flag depends on the kind of step: for a take or a rest it says the left run, for an exchange
    // that the pivot is moved. side therefore has a meaning in the take and rest cases alone.
    const char side = p.flag ? 'L' : 'R';
    switch (p.kind) {
      case StepKind::exchange:
        indent(depth);
        std::printf("exchange %zu %zu", p.i, p.j);
        // The three notes are "(pivot, self)" when both hold, "(pivot)" for the flag alone and
        // "(self)" when a place is exchanged with itself.
        if (p.flag || p.i == p.j) {
          std::printf(" (%s)", p.flag && p.i == p.j ? "pivot, self" : p.flag ? "pivot" : "self");
        }
        std::fputs("\n", stdout);
        break;
      case StepKind::take:
        indent(depth);
        std::printf("take %c[%zu] to %zu\n", side, p.i, p.j);
        break;
      case StepKind::rest:
        indent(depth);
        // A rest's value is a number of elements, not an element: i 2 with value 3 prints [2, 5).
        std::printf("rest %c[%zu, %zu) to %zu\n", side, p.i,
                    p.i + static_cast<std::size_t>(p.value), p.j);
        break;
      case StepKind::shift:
        indent(depth);
        std::printf("shift %zu to %zu\n", p.i, p.j);
        break;
      // Calls, comparisons, starts and ends have no line in the text; the line of the work itself
      // sums them up.
      default:
        break;
    }
  }
}

// affichertab takes no stream, so the text writers that end their lines with it are tied to
// standard output.
void writePartition(const PartitionRecord& p) {
  indent(p.depth);
  std::printf("partition [%zu, %zu) pivot %ld, returns %zu: ", p.first, p.last, p.pivot, p.middle);
  endLineWith(p.after);
}

void writeMerge(const MergeRecord& f) {
  indent(f.depth);
  std::printf("merge [%zu, %zu) ", f.first, f.middle);
  writeValues(f.left, stdout);
  std::printf(" with [%zu, %zu) ", f.middle, f.last);
  writeValues(f.right, stdout);
  std::fputs(", takes", stdout);
  // sides has one letter for each element taken, so "LLR" prints as "takes L L R".
  for (const char side : f.sides) {
    std::printf(" %c", side);
  }
  std::fputs(": ", stdout);
  endLineWith(f.after);
}

void writeInsertion(const InsertionRecord& e) {
  // The key is at j now, and the elements it shifted follow it, up to i.
  std::printf("key %ld from %zu shifts ", e.key, e.i);
  // When the key stays where it was, the loop below starts at i + 1 and prints nothing, so the
  // word is needed here.
  if (e.j == e.i) {
    std::fputs("nothing", stdout);
  }
  // after already holds the shifted elements one place to the right. With 5 8 3 and the key 3 from
  // i 2, after is 3 5 8 and j is 0, so places 1 and 2 give "5 8".
  for (std::size_t k = e.j + 1; k <= e.i; ++k) {
    std::printf(k == e.j + 1 ? "%ld" : " %ld", e.after[k]);
  }
  std::printf(", lands at %zu: ", e.j);
  endLineWith(e.after);
}

// JSON, in the one language of events (events.hpp).

// The fields that place a work in its call: its depth and range.
void writeCallFields(common::JsonWriter& json, const PartitionRecord& p) {
  // The field called size holds the range's exclusive end, not its length: [3, 7) is written as
  // first 3 and size 7. The calls and the other works follow the same rule.
  json.key("depth").number(p.depth).key("first").number(p.first).key("size").number(p.last);
}

void writeCallFields(common::JsonWriter& json, const MergeRecord& f) {
  json.key("depth").number(f.depth).key("first").number(f.first);
  json.key("middle").number(f.middle).key("size").number(f.last);
}

void writeCallFields(common::JsonWriter& json, const InsertionRecord& e) {
  // An insertion works on the prefix that ends with its key, [0, i + 1), and has no recursion,
  // hence no depth field.
  json.key("first").number(0).key("size").number(e.i + 1);
}

// For part of an array. A function of this name here hides the one in trace, which the calls
// passing a whole vector need, so the using-declaration below brings that one back.
void writeArray(common::JsonWriter& json, const char* name, const long* first, const long* last) {
  json.key(name).beginArray();
  for (const long* p = first; p != last; ++p) {
    json.number(*p);
  }
  json.end();
}
using trace::writeArray;

// step.index counts within the records of the trace's own sort, so the sort must be looked at
// before the index is used.
void writeEnd(common::JsonWriter& json, const Trace& trace, const Step& step) {
  switch (trace.sort) {
    case Sort::quicksort: {
      const PartitionRecord& p = trace.partitions[step.index];
      json.key("event").string("partition");
      writeCallFields(json, p);
      json.key("pivot").number(p.pivot).key("middle").number(p.middle);
      writeArray(json, "range", p.after);
      break;
    }
    case Sort::merge: {
      const MergeRecord& f = trace.merges[step.index];
      json.key("event").string("merge");
      writeCallFields(json, f);
      writeArray(json, "left", f.left);
      writeArray(json, "right", f.right);
      json.key("sides").string(f.sides);
      writeArray(json, "range", f.after);
      break;
    }
    case Sort::insertion: {
      const InsertionRecord& e = trace.insertions[step.index];
      json.key("event").string("insertion");
      writeCallFields(json, e);
      json.key("key").number(e.key).key("from").number(e.i).key("to").number(e.j);
      // The elements at j + 1 up to and including i, the same ones the text lists; the array is
      // empty when the key did not move.
      writeArray(json, "shifted", e.after.data() + e.j + 1, e.after.data() + e.i + 1);
      writeArray(json, "range", e.after);
      break;
    }
  }
}

// Gives what is known before the work begins. The partition's middle, the merge's sides and the
// key's landing place are results, and are left to writeEnd.
void writeStart(common::JsonWriter& json, const Trace& trace, const Step& step) {
  json.key("event").string("start");
  switch (trace.sort) {
    case Sort::quicksort: {
      const PartitionRecord& p = trace.partitions[step.index];
      writeCallFields(json, p);
      json.key("pivot").number(p.pivot);
      break;
    }
    case Sort::merge: {
      const MergeRecord& f = trace.merges[step.index];
      writeCallFields(json, f);
      writeArray(json, "left", f.left);
      writeArray(json, "right", f.right);
      break;
    }
    case Sort::insertion: {
      const InsertionRecord& e = trace.insertions[step.index];
      writeCallFields(json, e);
      json.key("key").number(e.key).key("from").number(e.i);
      break;
    }
  }
}

// The pivot and the key are both shown as this one place, with index 0; the value passed with it
// tells what was held.
constexpr Place kLocal{sortbench::lab::kLocal, 0};

Place inArray(std::size_t index) { return {sortbench::lab::kArray, index}; }

// Writes the library's steps as the operations they make on the array, its buffers and its
// locals (the pivot, the key cle), between the annotations of its calls and works: it replays
// the array as it goes, for the values each operation holds.
class Emitter {
 public:
  // The trace and the writer are kept by reference and must outlive the Emitter; the array is
  // copied, so replaying leaves the trace as it was.
  Emitter(const Trace& trace, EventWriter& out) : trace_(trace), out_(out), A_(trace.before) {}

  void step(const Step& s) {
    switch (s.kind) {
      case StepKind::call:
      case StepKind::callReturn: {
        // A call and its return read their fields from the same list of calls and differ in the
        // event's name.
        const Call& a = trace_.calls[s.index];
        out_.annotation([&](common::JsonWriter& json) {
          json.key("event").string(s.kind == StepKind::call ? "call" : "return");
          json.key("stack").number(a.stack).key("first").number(a.first);
          json.key("size").number(a.last);
        });
        break;
      }
      case StepKind::start:
        start(s);
        break;
      case StepKind::comparison:
        comparison(s);
        break;
      case StepKind::exchange:
        exchange(s);
        break;
      case StepKind::take:
      case StepKind::rest:
        move(s);
        break;
      case StepKind::shift:
        // The element at i is written to j, and the mark then moves to i, the place left to fill:
        // a shift from 1 to 2 writes place 2 and sets j to 1.
        out_.write(inArray(s.j), inArray(s.i), s.value, moved("j", s.i));
        A_[s.j] = s.value;
        break;
      case StepKind::end:
        end(s, true);
        break;
    }
  }

  // A work's end, with the marks it clears when the steps come with it.
  void end(const Step& s, bool steps) {
    Marks marks;
    if (trace_.sort == Sort::insertion && steps) {
      const InsertionRecord& e = trace_.insertions[s.index];
      // The shifts leave the key in its local, so its landing is a write of its own, made before
      // the end is announced. It is written even when nothing shifted and j equals i.
      out_.write(inArray(e.j), kLocal, e.key);
      marks = cleared("j");
    } else if (trace_.sort == Sort::quicksort && steps) {
      marks = cleared("i");
      const Marks j = cleared("j");
      marks.insert(marks.end(), j.begin(), j.end());
    }
    out_.annotation([&](common::JsonWriter& json) { writeEnd(json, trace_, s); }, marks);
    // The two buffers are released after the merge's end is written. Without steps, start was not
    // run and made no rows, so there is nothing to release.
    if (trace_.sort == Sort::merge && steps) {
      out_.release(left_);
      out_.release(right_);
    }
  }

 private:
  // The mark named name at index, if that moves it.
  Marks moved(const char* name, std::size_t index) {
    // Looking up a new name makes an empty entry, which equals no index, so the first placing
    // counts as a move. A mark that stays put gives an empty list.
    std::optional<std::size_t>& at = marks_[name];
    if (at == index) {
      return {};
    }
    at = index;
    return {{name, index}};
  }
  // A mark with no index tells the reader to remove it. One that is not set gives nothing, as when
  // a partition ends without having placed i or j.
  Marks cleared(const char* name) {
    std::optional<std::size_t>& at = marks_[name];
    if (!at) {
      return {};
    }
    at.reset();
    return {{name, std::nullopt}};
  }
  // Sends just what changed: i 2 and j 4, followed by i 2 and j 5, gives both marks first and then
  // j alone.
  Marks both(std::size_t i, std::size_t j) {
    Marks marks = moved("i", i);
    const Marks other = moved("j", j);
    marks.insert(marks.end(), other.begin(), other.end());
    return marks;
  }

  void start(const Step& s) {
    // The annotation goes out before the operations of its work. An insertion sets j to the key's
    // own place, from which the shifts then lead it down.
    out_.annotation(
        [&](common::JsonWriter& json) { writeStart(json, trace_, s); },
        trace_.sort == Sort::insertion ? moved("j", trace_.insertions[s.index].i) : Marks{});
    if (trace_.sort != Sort::merge) {
      return;
    }
    // The runs go to two buffers, L and R, scratch rows numbered in the order made.
    const MergeRecord& f = trace_.merges[s.index];
    // Row numbers run on through the whole trace: the first merge has 1 and 2, the next 3 and 4,
    // so a released row's number is not used again.
    left_ = ++rows_;
    right_ = ++rows_;
    // These fields describe a single merge, so all its steps must come before the next merge
    // starts. Each start sets them afresh, with the writing place at the merge's first.
    runs_ = {f.left, f.right};
    heads_ = {0, 0};
    next_ = f.first;
    out_.scratch(left_, f.left.size(), "L");
    out_.scratch(right_, f.right.size(), "R");
    // The copying into the buffers has no steps of its own in the trace, so it is made up here
    // from the record: element k of the left run comes from place first + k.
    for (std::size_t k = 0; k < f.left.size(); ++k) {
      out_.write({left_, k}, inArray(f.first + k), f.left[k]);
    }
    for (std::size_t k = 0; k < f.right.size(); ++k) {
      out_.write({right_, k}, inArray(f.middle + k), f.right[k]);
    }
  }

  void comparison(const Step& s) {
    if (trace_.sort == Sort::quicksort) {
      // A comparison's index leads to the partition under way, whose pivot is the right-hand side
      // of element <= pivot; flag is the outcome.
      const long pivot = trace_.partitions[s.index].pivot;
      out_.compare({inArray(s.j), s.value}, {kLocal, pivot}, Relation::lessEqual, s.flag,
                   both(s.i, s.j));
      return;
    }
    // Here the sort is insertion: a merge's comparisons are written by move, from its takes. The
    // key stands on the left of a strict less, so a key equal to the element does not count as
    // less.
    out_.compare({kLocal, trace_.insertions[s.index].key}, {inArray(s.j), s.value}, Relation::less,
                 s.flag);
  }

  void exchange(const Step& s) {
    // The operation shows the values before the exchange, so it must be written before the swap.
    // With i equal to j the swap changes nothing, but the exchange is still written.
    out_.exchange({inArray(s.i), A_[s.i]}, {inArray(s.j), A_[s.j]}, both(s.i, s.j));
    std::swap(A_[s.i], A_[s.j]);
  }

  // A take, the heads compared and one written, or the rest of one run: its elements written.
  void move(const Step& s) {
    const std::size_t side = s.flag ? 0 : 1;
    const std::uint32_t row = side == 0 ? left_ : right_;
    if (s.kind == StepKind::take) {
      // flag is both the outcome and the choice: true means the left head was less and is the one
      // written. Both heads are read, so neither run may be used up at a take; what remains of one
      // then comes as a rest, with no comparison.
      out_.compare({{left_, heads_[0]}, runs_[0][heads_[0]]},
                   {{right_, heads_[1]}, runs_[1][heads_[1]]}, Relation::less, s.flag);
    }
    // A take writes one element and a rest as many as its value says. With left 2 5 and right 3
    // from place 0, a take from each run writes 2 and 3 to places 0 and 1, and the rest writes 5
    // to place 2.
    const auto n = s.kind == StepKind::take ? 1 : static_cast<std::size_t>(s.value);
    for (std::size_t k = 0; k < n; ++k) {
      const long value = runs_[side][heads_[side]];
      out_.write(inArray(next_), {row, heads_[side]}, value);
      A_[next_++] = value;
      ++heads_[side];
    }
  }

  const Trace& trace_;
  EventWriter& out_;
  // Starts as the array before the sort. exchange takes its two values from here, so a skipped
  // exchange would make later ones show wrong values.
  std::vector<long> A_;
  std::map<std::string, std::optional<std::size_t>> marks_;  // as last written
  // The merge under way: its buffers' rows and elements, their heads, where it writes next.
  std::uint32_t rows_ = 0;
  std::uint32_t left_ = 0;
  std::uint32_t right_ = 0;
  // In runs_ and heads_ alike, 0 is the left run and 1 the right, as side is in move.
  std::array<std::vector<long>, 2> runs_;
  std::array<std::size_t, 2> heads_{0, 0};
  std::size_t next_ = 0;
};

}  // namespace

std::string originLine(const Origin& origin, bool json) {
  // No seed stands for an array the adversary built, so an Origin with nothing to tell must not be
  // passed here; the callers test for that first.
  if (!origin.seed) {
    return "adversary against " + origin.adversary + ", size " + std::to_string(origin.count);
  }
  if (json) {
    return common::jsonObject([&](common::JsonWriter& j) {
      j.key("event").string("seed").key("seed").number(*origin.seed);
      j.key("size").number(origin.count).key("values").number(origin.values);
      if (!origin.shape.empty()) {
        j.key("shape").string(origin.shape);
      }
    });
  }
  // The text names either the bound on the values or the shape, as in "seed 7, size 12, values
  // 10"; the JSON gives values each time and adds the shape when there is one.
  const std::string drawn =
      origin.shape.empty() ? "values " + std::to_string(origin.values) : "shape " + origin.shape;
  return "seed " + std::to_string(*origin.seed) + ", size " + std::to_string(origin.count) + ", " +
         drawn;
}

void writeText(const Trace& trace, const Origin& origin, bool steps) {
  if (origin.seed) {
    std::printf("%s\n", originLine(origin, false).c_str());
  }
  std::fputs("before ", stdout);
  endLineWith(trace.before);
  // Partitions are printed by the indexes recursionOrder gives, merges and insertions as their
  // lists stand. Each record carries the bounds of its own steps, so its moves stay with it in
  // whatever order it is printed. A list with no records prints nothing.
  for (const std::size_t k : recursionOrder(trace)) {
    const PartitionRecord& p = trace.partitions[k];
    if (steps) {
      writeMoves(trace, p.firstStep, p.endStep, p.depth);
    }
    writePartition(p);
  }
  for (const MergeRecord& f : trace.merges) {
    if (steps) {
      writeMoves(trace, f.firstStep, f.endStep, f.depth);
    }
    writeMerge(f);
  }
  for (const InsertionRecord& e : trace.insertions) {
    if (steps) {
      // Depth 1 means no indentation, to match the insertion's own line, which has none.
      writeMoves(trace, e.firstStep, e.endStep, 1);
    }
    writeInsertion(e);
  }
  std::fputs("after ", stdout);
  endLineWith(trace.after);
  // The first count follows "counts: " and the later ones a comma, as in "counts: comparisons 3,
  // shifts 2".
  const char* separator = "counts: ";
  for (const auto& [name, value] : countsOf(trace)) {
    std::printf("%s%s %" PRIu64, separator, name, value);
    separator = ", ";
  }
  std::fputs("\n", stdout);
}

void writeJsonLines(const Trace& trace, const Origin& origin, bool steps, std::FILE* out) {
  // Written a step at a time: a million steps make a hundred megabytes of lines.
  std::string text;
  // The writer adds its lines to text, which must therefore outlive it.
  EventWriter writer(text);
  // Clearing the text after it is written keeps it to about one step's lines and keeps a line from
  // being written twice.
  const auto flush = [&] {
    std::fputs(text.c_str(), out);
    text.clear();
  };
  if (origin.seed) {
    text += originLine(origin, true) + "\n";
  }
  writer.before(common::sortName(trace.sort), steps, trace.before);
  Emitter emitter(trace, writer);
  for (const Step& step : trace.steps) {
    if (steps) {
      emitter.step(step);
    } else if (step.kind == StepKind::end) {
      // Without steps each work gives its end alone. Passing false leaves out the key's write, the
      // cleared marks and the released rows, which would refer to operations that were not
      // written.
      emitter.end(step, false);
    }
    flush();
  }
  writer.after(trace.after);
  writer.counts(common::sortName(trace.sort), countsOf(trace));
  // Sends the sorted array and the counts; when the trace has no steps the loop has not flushed,
  // and the origin and the array before go out here too.
  flush();
}

}  // namespace trace
