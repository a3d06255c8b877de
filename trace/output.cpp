#include "output.hpp"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <sortbench/utils.hpp>

#include "common/json.hpp"

namespace trace {

namespace {

using CountList = std::vector<std::pair<const char*, std::uint64_t>>;

// The sort's counts, named as sortbench-counts names them.
CountList countsOf(const Trace& trace) {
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
  std::fputs("[ ", out);
  for (const long* p = first; p != last; ++p) {
    std::fprintf(out, p + 1 == last ? "%ld " : "%ld , ", *p);
  }
  std::fputs("]", out);
}

void writeValues(const std::vector<long>& v, std::FILE* out) {
  writeValues(v.data(), v.data() + v.size(), out);
}

// Text, on standard output.

// The element count of a traced array, which the trace's bound keeps far below INT_MAX.
int count(const std::vector<long>& v) { return static_cast<int>(v.size()); }

// Ends a line with v, as affichertab prints it.
void endLineWith(const std::vector<long>& v) { sortbench::affichertab(v.data(), count(v)); }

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
    const char side = p.flag ? 'L' : 'R';
    switch (p.kind) {
      case StepKind::exchange:
        indent(depth);
        std::printf("exchange %zu %zu", p.i, p.j);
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
        std::printf("rest %c[%zu, %zu) to %zu\n", side, p.i,
                    p.i + static_cast<std::size_t>(p.value), p.j);
        break;
      case StepKind::shift:
        indent(depth);
        std::printf("shift %zu to %zu\n", p.i, p.j);
        break;
      default:
        break;
    }
  }
}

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
  for (const char side : f.sides) {
    std::printf(" %c", side);
  }
  std::fputs(": ", stdout);
  endLineWith(f.after);
}

void writeInsertion(const InsertionRecord& e) {
  // The key is at j now, and the elements it shifted follow it, up to i.
  std::printf("key %ld from %zu shifts ", e.key, e.i);
  if (e.j == e.i) {
    std::fputs("nothing", stdout);
  }
  for (std::size_t k = e.j + 1; k <= e.i; ++k) {
    std::printf(k == e.j + 1 ? "%ld" : " %ld", e.after[k]);
  }
  std::printf(", lands at %zu: ", e.j);
  endLineWith(e.after);
}

// JSON.

void writeArray(common::JsonWriter& json, const char* name, const long* first, const long* last) {
  json.key(name).beginArray();
  for (const long* p = first; p != last; ++p) {
    json.number(*p);
  }
  json.end();
}

void writeArray(common::JsonWriter& json, const char* name, const std::vector<long>& v) {
  writeArray(json, name, v.data(), v.data() + v.size());
}

// Writes the line of one object, its members written by members(json).
template <class Members>
void writeLine(std::FILE* out, Members&& members) {
  std::string line = common::jsonObject(members);
  line += '\n';
  std::fputs(line.c_str(), out);
}

// The fields that place a step in its call: the call's depth and range.
void writeCallFields(common::JsonWriter& json, const PartitionRecord& p) {
  json.key("depth").number(p.depth).key("first").number(p.first).key("size").number(p.last);
}

void writeCallFields(common::JsonWriter& json, const MergeRecord& f) {
  json.key("depth").number(f.depth).key("first").number(f.first);
  json.key("middle").number(f.middle).key("size").number(f.last);
}

void writeCallFields(common::JsonWriter& json, const InsertionRecord& e) {
  json.key("first").number(0).key("size").number(e.i + 1);
}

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
      writeArray(json, "shifted", e.after.data() + e.j + 1, e.after.data() + e.i + 1);
      writeArray(json, "range", e.after);
      break;
    }
  }
}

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

void writeComparison(common::JsonWriter& json, const Trace& trace, const Step& step) {
  json.key("event").string("compare");
  if (trace.sort == Sort::quicksort) {
    const PartitionRecord& p = trace.partitions[step.index];
    writeCallFields(json, p);
    json.key("i").number(step.i).key("j").number(step.j).key("value").number(step.value);
    json.key("pivot").number(p.pivot).key("outcome").string(step.flag ? "<=" : ">");
  } else {
    const InsertionRecord& e = trace.insertions[step.index];
    writeCallFields(json, e);
    json.key("j").number(step.j).key("value").number(step.value).key("key").number(e.key);
    json.key("outcome").string(step.flag ? ">" : "<=");
  }
}

// A merge's move, take or rest: the side it moves from, the places and the value or count.
void writeMove(common::JsonWriter& json, const Trace& trace, const Step& step, const char* event,
               const char* amount) {
  json.key("event").string(event);
  writeCallFields(json, trace.merges[step.index]);
  json.key("side").string(step.flag ? "L" : "R").key("from").number(step.i);
  json.key("to").number(step.j).key(amount).number(step.value);
}

void writeStep(common::JsonWriter& json, const Trace& trace, const Step& step) {
  switch (step.kind) {
    case StepKind::call:
    case StepKind::callReturn: {
      const Call& a = trace.calls[step.index];
      json.key("event").string(step.kind == StepKind::call ? "call" : "return");
      json.key("stack").number(a.stack).key("first").number(a.first).key("size").number(a.last);
      break;
    }
    case StepKind::start:
      writeStart(json, trace, step);
      break;
    case StepKind::comparison:
      writeComparison(json, trace, step);
      break;
    case StepKind::exchange:
      json.key("event").string("exchange");
      writeCallFields(json, trace.partitions[step.index]);
      json.key("i").number(step.i).key("j").number(step.j);
      json.key("self").boolean(step.i == step.j).key("places_pivot").boolean(step.flag);
      break;
    case StepKind::take:
      writeMove(json, trace, step, "take", "value");
      break;
    case StepKind::rest:
      writeMove(json, trace, step, "rest", "count");
      break;
    case StepKind::shift:
      json.key("event").string("shift");
      writeCallFields(json, trace.insertions[step.index]);
      json.key("from").number(step.i).key("to").number(step.j).key("value").number(step.value);
      break;
    case StepKind::end:
      writeEnd(json, trace, step);
      break;
  }
}

}  // namespace

void writeText(const Trace& trace, const Origin& origin, bool steps) {
  if (origin.seed) {
    std::printf("seed %u, size %zu, values %ld\n", *origin.seed, origin.count, origin.values);
  }
  std::fputs("before ", stdout);
  endLineWith(trace.before);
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
      writeMoves(trace, e.firstStep, e.endStep, 1);
    }
    writeInsertion(e);
  }
  std::fputs("after ", stdout);
  endLineWith(trace.after);
  const char* separator = "counts: ";
  for (const auto& [name, value] : countsOf(trace)) {
    std::printf("%s%s %" PRIu64, separator, name, value);
    separator = ", ";
  }
  std::fputs("\n", stdout);
}

void writeJsonLines(const Trace& trace, const Origin& origin, bool steps, std::FILE* out) {
  if (origin.seed) {
    writeLine(out, [&](common::JsonWriter& json) {
      json.key("event").string("seed").key("seed").number(*origin.seed);
      json.key("size").number(origin.count).key("values").number(origin.values);
    });
  }
  writeLine(out, [&](common::JsonWriter& json) {
    json.key("event").string("before").key("sort").string(common::sortName(trace.sort));
    json.key("steps").boolean(steps);
    writeArray(json, "array", trace.before);
  });
  for (const Step& step : trace.steps) {
    if (steps || step.kind == StepKind::end) {
      writeLine(out, [&](common::JsonWriter& json) { writeStep(json, trace, step); });
    }
  }
  writeLine(out, [&](common::JsonWriter& json) {
    json.key("event").string("after");
    writeArray(json, "array", trace.after);
  });
  writeLine(out, [&](common::JsonWriter& json) {
    json.key("event").string("counts").key("sort").string(common::sortName(trace.sort));
    for (const auto& [name, value] : countsOf(trace)) {
      json.key(name).number(value);
    }
  });
}

}  // namespace trace
