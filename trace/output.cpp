#include "output.hpp"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include <sortbench/utils.hpp>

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

void writeJsonArray(const char* name, const std::vector<long>& v, std::FILE* out) {
  std::fprintf(out, ",\"%s\":[", name);
  for (std::size_t k = 0; k < v.size(); ++k) {
    std::fprintf(out, k == 0 ? "%ld" : ",%ld", v[k]);
  }
  std::fputs("]", out);
}

const char* jsonBool(bool b) { return b ? "true" : "false"; }

// The fields that place a step in its call: the call's depth and range.
void writeCallFields(const PartitionRecord& p, std::FILE* out) {
  std::fprintf(out, ",\"depth\":%" PRIu64 ",\"first\":%zu,\"size\":%zu", p.depth, p.first, p.last);
}

void writeCallFields(const MergeRecord& f, std::FILE* out) {
  std::fprintf(out, ",\"depth\":%" PRIu64 ",\"first\":%zu,\"middle\":%zu,\"size\":%zu", f.depth,
               f.first, f.middle, f.last);
}

void writeCallFields(const InsertionRecord& e, std::FILE* out) {
  std::fprintf(out, ",\"first\":0,\"size\":%zu", e.i + 1);
}

void writeEndJson(const Trace& trace, const Step& step, std::FILE* out) {
  switch (trace.sort) {
    case Sort::quicksort: {
      const PartitionRecord& p = trace.partitions[step.index];
      std::fputs("{\"event\":\"partition\"", out);
      writeCallFields(p, out);
      std::fprintf(out, ",\"pivot\":%ld,\"middle\":%zu", p.pivot, p.middle);
      writeJsonArray("range", p.after, out);
      break;
    }
    case Sort::merge: {
      const MergeRecord& f = trace.merges[step.index];
      std::fputs("{\"event\":\"merge\"", out);
      writeCallFields(f, out);
      writeJsonArray("left", f.left, out);
      writeJsonArray("right", f.right, out);
      std::fprintf(out, ",\"sides\":\"%s\"", f.sides.c_str());
      writeJsonArray("range", f.after, out);
      break;
    }
    case Sort::insertion: {
      const InsertionRecord& e = trace.insertions[step.index];
      std::fputs("{\"event\":\"insertion\"", out);
      writeCallFields(e, out);
      std::fprintf(out, ",\"key\":%ld,\"from\":%zu,\"to\":%zu", e.key, e.i, e.j);
      writeJsonArray("shifted",
                     {e.after.begin() + static_cast<std::ptrdiff_t>(e.j) + 1,
                      e.after.begin() + static_cast<std::ptrdiff_t>(e.i) + 1},
                     out);
      writeJsonArray("range", e.after, out);
      break;
    }
  }
  std::fputs("}\n", out);
}

void writeStartJson(const Trace& trace, const Step& step, std::FILE* out) {
  std::fputs("{\"event\":\"start\"", out);
  switch (trace.sort) {
    case Sort::quicksort: {
      const PartitionRecord& p = trace.partitions[step.index];
      writeCallFields(p, out);
      std::fprintf(out, ",\"pivot\":%ld", p.pivot);
      break;
    }
    case Sort::merge: {
      const MergeRecord& f = trace.merges[step.index];
      writeCallFields(f, out);
      writeJsonArray("left", f.left, out);
      writeJsonArray("right", f.right, out);
      break;
    }
    case Sort::insertion: {
      const InsertionRecord& e = trace.insertions[step.index];
      writeCallFields(e, out);
      std::fprintf(out, ",\"key\":%ld,\"from\":%zu", e.key, e.i);
      break;
    }
  }
  std::fputs("}\n", out);
}

void writeComparisonJson(const Trace& trace, const Step& step, std::FILE* out) {
  std::fputs("{\"event\":\"compare\"", out);
  if (trace.sort == Sort::quicksort) {
    const PartitionRecord& p = trace.partitions[step.index];
    writeCallFields(p, out);
    std::fprintf(out, ",\"i\":%zu,\"j\":%zu,\"value\":%ld,\"pivot\":%ld,\"outcome\":\"%s\"}\n",
                 step.i, step.j, step.value, p.pivot, step.flag ? "<=" : ">");
  } else {
    const InsertionRecord& e = trace.insertions[step.index];
    writeCallFields(e, out);
    std::fprintf(out, ",\"j\":%zu,\"value\":%ld,\"key\":%ld,\"outcome\":\"%s\"}\n", step.j,
                 step.value, e.key, step.flag ? ">" : "<=");
  }
}

void writeStepJson(const Trace& trace, const Step& step, std::FILE* out) {
  const char* const side = step.flag ? "L" : "R";
  switch (step.kind) {
    case StepKind::call:
    case StepKind::callReturn: {
      const Call& a = trace.calls[step.index];
      std::fprintf(out, "{\"event\":\"%s\",\"stack\":%" PRIu64 ",\"first\":%zu,\"size\":%zu}\n",
                   step.kind == StepKind::call ? "call" : "return", a.stack, a.first, a.last);
      break;
    }
    case StepKind::start:
      writeStartJson(trace, step, out);
      break;
    case StepKind::comparison:
      writeComparisonJson(trace, step, out);
      break;
    case StepKind::exchange:
      std::fputs("{\"event\":\"exchange\"", out);
      writeCallFields(trace.partitions[step.index], out);
      std::fprintf(out, ",\"i\":%zu,\"j\":%zu,\"self\":%s,\"places_pivot\":%s}\n", step.i, step.j,
                   jsonBool(step.i == step.j), jsonBool(step.flag));
      break;
    case StepKind::take:
      std::fputs("{\"event\":\"take\"", out);
      writeCallFields(trace.merges[step.index], out);
      std::fprintf(out, ",\"side\":\"%s\",\"from\":%zu,\"to\":%zu,\"value\":%ld}\n", side, step.i,
                   step.j, step.value);
      break;
    case StepKind::rest:
      std::fputs("{\"event\":\"rest\"", out);
      writeCallFields(trace.merges[step.index], out);
      std::fprintf(out, ",\"side\":\"%s\",\"from\":%zu,\"to\":%zu,\"count\":%ld}\n", side, step.i,
                   step.j, step.value);
      break;
    case StepKind::shift:
      std::fputs("{\"event\":\"shift\"", out);
      writeCallFields(trace.insertions[step.index], out);
      std::fprintf(out, ",\"from\":%zu,\"to\":%zu,\"value\":%ld}\n", step.i, step.j, step.value);
      break;
    case StepKind::end:
      writeEndJson(trace, step, out);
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
    std::fprintf(out, "{\"event\":\"seed\",\"seed\":%u,\"size\":%zu,\"values\":%ld}\n",
                 *origin.seed, origin.count, origin.values);
  }
  std::fprintf(out, "{\"event\":\"before\",\"sort\":\"%s\",\"steps\":%s",
               common::sortName(trace.sort), jsonBool(steps));
  writeJsonArray("array", trace.before, out);
  std::fputs("}\n", out);
  for (const Step& step : trace.steps) {
    if (steps || step.kind == StepKind::end) {
      writeStepJson(trace, step, out);
    }
  }
  std::fputs("{\"event\":\"after\"", out);
  writeJsonArray("array", trace.after, out);
  std::fputs("}\n", out);
  std::fprintf(out, "{\"event\":\"counts\",\"sort\":\"%s\"", common::sortName(trace.sort));
  for (const auto& [name, value] : countsOf(trace)) {
    std::fprintf(out, ",\"%s\":%" PRIu64, name, value);
  }
  std::fputs("}\n", out);
}

}  // namespace trace
