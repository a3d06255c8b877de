#include "steps.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

#include <sortbench/tris.hpp>

#include "common/check.hpp"

namespace trace {

namespace {

// Writes down each step the hooks report. The hooks call it from noexcept code, where a failed
// allocation would end the program: the trace's bound on the array keeps its lists small.
class Recorder final : public sortbench::hooks::Observer {
 public:
  explicit Recorder(Trace& trace) : trace_(trace) {}

  void call(const long*, std::size_t first, std::size_t size) override {
    live_.push_back(static_cast<std::uint32_t>(trace_.calls.size()));
    trace_.calls.push_back({first, size, live_.size()});
    record(StepKind::call, live_.back());
  }
  void callReturn(const long*, std::size_t, std::size_t) override {
    record(StepKind::callReturn, live_.back());
    live_.pop_back();
  }

  void partitionStart(const long* A, std::size_t first, std::size_t size,
                      std::uint64_t depth) override {
    PartitionRecord p;
    p.depth = depth;
    p.first = first;
    p.last = size;
    p.pivot = A[size - 1];
    p.firstStep = trace_.steps.size();
    trace_.partitions.push_back(std::move(p));
    record(StepKind::start, lastPartition());
  }
  void pivotComparison(const long* A, std::size_t i, std::size_t j, bool notGreater) override {
    record(StepKind::comparison, lastPartition(), i, j, A[j], notGreater);
  }
  void exchange(const long*, std::size_t i, std::size_t j) override {
    record(StepKind::exchange, lastPartition(), i, j);
  }
  void partition(const long* A, std::size_t first, std::size_t size, std::size_t middle,
                 std::uint64_t) override {
    PartitionRecord& p = trace_.partitions.back();
    p.middle = middle;
    p.after.assign(A + first, A + size);
    // The exchange made last moved the pivot.
    trace_.steps.back().flag = true;
    p.endStep = trace_.steps.size();
    record(StepKind::end, lastPartition());
  }

  void mergeStart(const long* A, std::size_t first, std::size_t middle, std::size_t size) override {
    MergeRecord f;
    f.depth = live_.size();
    f.first = first;
    f.middle = middle;
    f.last = size;
    f.left.assign(A + first, A + middle);
    f.right.assign(A + middle, A + size);
    f.firstStep = trace_.steps.size();
    trace_.merges.push_back(std::move(f));
    taken_ = {0, 0};
    record(StepKind::start, lastMerge());
  }
  void take(bool left) override {
    MergeRecord& f = trace_.merges.back();
    const std::size_t k = left ? taken_.first++ : taken_.second++;
    const long value = left ? f.left[k] : f.right[k];
    record(StepKind::take, lastMerge(), k, f.first + f.sides.size(), value, left);
    f.sides += left ? 'L' : 'R';
  }
  void mergeEnd(const long* A, std::size_t first, std::size_t middle, std::size_t size) override {
    MergeRecord& f = trace_.merges.back();
    // The merge compared heads until one run was used up, then moved the other's rest: the
    // side that still had elements is the one whose count falls short.
    const bool left = taken_.first < middle - first;
    const char side = left ? 'L' : 'R';
    const std::size_t k = left ? taken_.first : taken_.second;
    const std::size_t rest = (left ? middle - first : size - middle) - k;
    record(StepKind::rest, lastMerge(), k, f.first + f.sides.size(), static_cast<long>(rest), left);
    f.sides.append(rest, side);
    f.after.assign(A + first, A + size);
    f.endStep = trace_.steps.size();
    record(StepKind::end, lastMerge());
  }

  void keyStart(const long* A, std::size_t i) override {
    InsertionRecord e;
    e.i = i;
    e.key = A[i];
    e.firstStep = trace_.steps.size();
    trace_.insertions.push_back(std::move(e));
    record(StepKind::start, lastInsertion(), i, i, A[i]);
  }
  void keyComparison(const long* A, std::size_t j, bool less) override {
    record(StepKind::comparison, lastInsertion(), j, j, A[j], less);
  }
  void shift(const long* A, std::size_t j) override {
    record(StepKind::shift, lastInsertion(), j, j + 1, A[j]);
  }
  void insertion(const long* A, std::size_t i, std::size_t j) override {
    InsertionRecord& e = trace_.insertions.back();
    e.j = j;
    e.after.assign(A, A + i + 1);
    e.endStep = trace_.steps.size();
    record(StepKind::end, lastInsertion(), i, j, e.key);
  }

 private:
  void record(StepKind kind, std::uint32_t index, std::size_t i = 0, std::size_t j = 0,
              long value = 0, bool flag = false) {
    trace_.steps.push_back({kind, flag, index, i, j, value});
  }
  std::uint32_t lastPartition() const {
    return static_cast<std::uint32_t>(trace_.partitions.size() - 1);
  }
  std::uint32_t lastMerge() const { return static_cast<std::uint32_t>(trace_.merges.size() - 1); }
  std::uint32_t lastInsertion() const {
    return static_cast<std::uint32_t>(trace_.insertions.size() - 1);
  }

  Trace& trace_;
  std::vector<std::uint32_t> live_;  // the calls live now, innermost last
  // The elements the merge under way has taken from L and from R.
  std::pair<std::size_t, std::size_t> taken_{0, 0};
};

// Runs sort's routine over A.
void runSort(Sort sort, std::vector<long>& A) {
  switch (sort) {
    case Sort::quicksort:
      sortbench::triRapide(A.data(), A.size());
      break;
    case Sort::merge:
      sortbench::triFusion(A.data(), A.size());
      break;
    case Sort::insertion:
      sortbench::triInsertion(A.data(), A.size());
      break;
  }
}

// Sets the observer for as long as it lives, even when the sort throws.
class Observation {
 public:
  explicit Observation(sortbench::hooks::Observer& o) noexcept { sortbench::hooks::observer = &o; }
  ~Observation() { sortbench::hooks::observer = nullptr; }
  Observation(const Observation&) = delete;
  Observation& operator=(const Observation&) = delete;
};

}  // namespace

Trace traceSort(Sort sort, std::vector<long> A) {
  Trace trace;
  trace.sort = sort;
  trace.before = A;
  Recorder recorder(trace);
  instrumented::reset();
  {
    const Observation observation(recorder);
    runSort(sort, A);
  }
  trace.quicksort = instrumented::counters.quicksort;
  trace.merge = instrumented::counters.merge;
  trace.insertion = instrumented::counters.insertion;
  std::vector<long> expected = trace.before;
  std::sort(expected.begin(), expected.end());
  common::checkSorted(common::sortName(sort), A.data(), expected.data(), A.size());
  trace.after = std::move(A);
  return trace;
}

std::vector<std::size_t> recursionOrder(const Trace& trace) {
  std::vector<std::size_t> order(trace.partitions.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // A range comes before the ranges inside it, and a left part before the right one.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const PartitionRecord& p = trace.partitions[a];
    const PartitionRecord& q = trace.partitions[b];
    return p.first != q.first ? p.first < q.first : p.last > q.last;
  });
  return order;
}

}  // namespace trace
