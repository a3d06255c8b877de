// One sort of a small array through the counting routines, with every step they report written
// down: what sortbench-trace shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/draws.hpp"
#include "counters.hpp"

namespace trace {

using common::Sort;

// One call of sousTriRapide or sousTriFusion over [first, last).
struct Call {
  std::size_t first = 0;
  std::size_t last = 0;
  std::uint64_t stack = 0;  // the calls live with it, itself included: 1 for the whole array
};

// One call of partition over [first, last), which put the pivot at middle.
struct PartitionRecord {
  std::uint64_t depth = 0;  // in the plain recursion, 1 for the whole array
  std::size_t first = 0;
  std::size_t last = 0;
  long pivot = 0;
  std::size_t middle = 0;
  std::vector<long> after;    // [first, last) after it
  std::size_t firstStep = 0;  // its steps in Trace::steps: [firstStep, endStep]
  std::size_t endStep = 0;
};

// One call of fusion of the runs [first, middle) and [middle, last).
struct MergeRecord {
  std::uint64_t depth = 0;  // in the recursion, 1 for the whole array
  std::size_t first = 0;
  std::size_t middle = 0;
  std::size_t last = 0;
  std::vector<long> left;  // the runs, as the merge found them and copied them to its buffers
  std::vector<long> right;
  std::string sides;        // 'L' or 'R' for each element written, in order
  std::vector<long> after;  // [first, last) after it
  std::size_t firstStep = 0;
  std::size_t endStep = 0;
};

// One key of triInsertion, taken from i and put at j after shifting [j, i) one place right.
struct InsertionRecord {
  std::size_t i = 0;
  std::size_t j = 0;
  long key = 0;
  std::vector<long> after;  // [0, i + 1) after it: the key at j, the elements shifted after it
  std::size_t firstStep = 0;
  std::size_t endStep = 0;
};

// What one step does; i, j, value and flag mean what each kind says.
enum class StepKind : std::uint8_t {
  call,        // the call calls[index] begins
  callReturn,  // and returns
  start,       // the partition, merge or key [index] begins
  comparison,  // quicksort: A[j], value, with the pivot, A[i] the next place for an element
               // not greater, flag if A[j] <= pivot; insertion: the key with A[j], value, flag
               // if key < A[j]
  exchange,    // A[i] and A[j] exchanged; flag for the partition's last, the pivot's own
  take,        // the head [i] of the run L (flag) or R, value, written to A[j]
  rest,        // the run L (flag) or R from its [i] on, value elements, copied to A[j]...
  shift,       // A[i], value, moved to j == i + 1
  end,         // the partition, merge or key [index] ends
};

struct Step {
  StepKind kind = StepKind::call;
  bool flag = false;
  std::uint32_t index = 0;  // into Trace::calls, or partitions, merges or insertions
  std::size_t i = 0;
  std::size_t j = 0;
  long value = 0;
};

// A sort, step by step, every list in the order the routines made it.
struct Trace {
  Sort sort = Sort::quicksort;
  std::vector<long> before;
  std::vector<long> after;
  std::vector<Call> calls;
  std::vector<PartitionRecord> partitions;
  std::vector<MergeRecord> merges;
  std::vector<InsertionRecord> insertions;
  std::vector<Step> steps;
  // The sort's counts, as sortbench-counts counts them.
  instrumented::QuicksortCounts quicksort;
  instrumented::MergeCounts merge;
  instrumented::InsertionCounts insertion;
};

// Sorts A with sort's routine from fresh counts, writing down each step; throws common::CheckError
// (common/check.hpp) when the result is not A's elements in ascending order, std::bad_alloc when a
// merge buffer cannot be had. Meant for small arrays: every step is kept, and every call keeps a
// copy of the range it leaves.
Trace traceSort(Sort sort, std::vector<long> A);

// The partitions in the order of the plain recursion: each range, then its left part, then its
// right part. The library makes the same partitions, finishing the smaller part first.
std::vector<std::size_t> recursionOrder(const Trace& trace);

}  // namespace trace
