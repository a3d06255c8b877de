// The counted run: where each element is, what each copy counts as, and the scratch rows.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <vector>

#ifdef __linux__
#include <pthread.h>
#endif

#include <sortbench/lab.hpp>

#include "run.hpp"
#include "session.hpp"

namespace sortbench::lab {

void Recorder::compare(const Operand&, const Operand&, Relation, bool) {}
void Recorder::write(Place, Place, long) {}
void Recorder::exchange(const Operand&, const Operand&) {}
void Recorder::scratchMade(std::uint32_t, std::size_t) {}
void Recorder::scratchReleased(std::uint32_t) {}

namespace detail {

Run current;

namespace {

// A scratch row: its first element and length, guards around it.
struct Row {
  std::uint32_t id;
  std::uintptr_t first;
  std::size_t n;
};

// A mark live: its name, the array's index its row starts at, and how to read its variable.
struct LiveMark {
  const void* owner;
  const char* name;
  std::size_t base;
  const void* index;
  std::size_t (*read)(const void*);
};

// What the run holds beside the counts.
struct State {
  bool active = false;
  std::size_t n = 0;
  std::vector<Row> rows;  // live, in the order made
  std::uint32_t lastRow = kArray;
  std::uint64_t scratchLive = 0;
  // Where no stack can be told, an unknown address is taken for a local.
  bool stackKnown = false;
  std::optional<Stray> stray;
  std::vector<LiveMark> marks;  // live, in the order made; only while a recorder sees the run

  Judge* judge = nullptr;
  Watcher watcher = nullptr;
};

State state;

constexpr auto kElement = static_cast<std::ptrdiff_t>(sizeof(Counted));
constexpr auto kGuardElements = static_cast<std::ptrdiff_t>(kGuard);

// The index of p in a row starting at first, possibly outside it.
std::ptrdiff_t indexFrom(const void* p, std::uintptr_t first) noexcept {
  return static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(p) - first) / kElement;
}

bool near(std::ptrdiff_t index, std::size_t n, std::ptrdiff_t margin) noexcept {
  return index >= -margin && index < static_cast<std::ptrdiff_t>(n) + margin;
}

[[noreturn]] void stray(const Stray& where) {
  if (!state.stray) {
    state.stray = where;
  }
  throw StrayStop{};
}

// Where p is; a stray access stops the sort. An address within an array's length of either
// end of the array, past its guards, is still told as an index of it.
Place locate(const Counted* p) {
  if (inArray(p)) {
    return {kArray, static_cast<std::size_t>(indexFrom(p, current.array))};
  }
  if (inStack(p)) {
    return {kLocal, 0};
  }
  const std::ptrdiff_t index = indexFrom(p, current.array);
  if (near(index, state.n, kGuardElements)) {
    stray({kArray, index, state.n, true});
  }
  for (const Row& row : state.rows) {
    const std::ptrdiff_t k = indexFrom(p, row.first);
    if (k >= 0 && k < static_cast<std::ptrdiff_t>(row.n)) {
      return {row.id, static_cast<std::size_t>(k)};
    }
    if (near(k, row.n, kGuardElements)) {
      stray({row.id, k, row.n, true});
    }
  }
  if (!state.stackKnown) {
    return {kLocal, 0};
  }
  if (near(index, state.n, static_cast<std::ptrdiff_t>(state.n) + kGuardElements)) {
    stray({kArray, index, state.n, true});
  }
  stray({kArray, 0, state.n, false});
}

bool isScratch(const Place& p) noexcept { return p.row != kArray && p.row != kLocal; }

Operand operand(const Counted& c) { return {locate(&c), Access::get(c)}; }

// The stack of this thread, where every local of the sort lives.
void findStack() noexcept {
  current.stack = 0;
  current.stackBytes = 0;
  state.stackKnown = false;
#ifdef __linux__
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) {
    return;
  }
  void* low = nullptr;
  std::size_t bytes = 0;
  if (pthread_attr_getstack(&attr, &low, &bytes) == 0) {
    current.stack = reinterpret_cast<std::uintptr_t>(low);
    current.stackBytes = bytes;
    state.stackKnown = true;
  }
  pthread_attr_destroy(&attr);
#endif
}

}  // namespace

bool compareSlow(const Counted& a, const Counted& b, Relation relation, bool outcome) {
  if (!state.active) {
    return outcome;
  }
  if (current.recorder == nullptr && current.counts.comparisons >= current.slowFrom) {
    current.slowFrom =
        state.watcher != nullptr ? state.watcher(current.counts.comparisons) : UINT64_MAX;
  }
  const Operand first = operand(a);
  const Operand second = operand(b);
  if (state.judge != nullptr) {
    outcome = state.judge->decide(first.value, second.value, relation);
  }
  if (current.recorder != nullptr) {
    current.recorder->compare(first, second, relation, outcome);
  }
  return outcome;
}

void copySlow(const Counted& to, const Counted& from) {
  if (!state.active) {
    return;
  }
  const Place target = locate(&to);
  const Place source = locate(&from);
  Counts& c = current.counts;
  if (isScratch(target)) {
    ++c.scratchIn;
  } else if (isScratch(source)) {
    ++c.scratchOut;
  } else if (target.row == kArray) {
    ++c.writes;
  } else {
    ++c.localCopies;
  }
  if (current.recorder != nullptr) {
    current.recorder->write(target, source, Access::get(to));
  }
}

void exchangeSlow(const Counted& a, const Counted& b) {
  if (!state.active) {
    return;
  }
  const Operand first = operand(a);
  const Operand second = operand(b);
  if (current.recorder != nullptr) {
    current.recorder->exchange(first, second);
  }
}

void begin(Counted* A, std::size_t n, Recorder* recorder, Judge* judge) noexcept {
  current = Run{};
  state.judge = judge;
  current.array = reinterpret_cast<std::uintptr_t>(A);
  current.arrayBytes = n * sizeof(Counted);
  current.recorder = recorder;
  state.rows.clear();
  state.marks.clear();
  state.n = n;
  state.lastRow = kArray;
  state.scratchLive = 0;
  state.stray.reset();
  findStack();
  // A recorder sees every comparison; a watcher, without one, those it asks for.
  if (recorder != nullptr) {
    current.slowFrom = 0;
  } else if (state.watcher != nullptr) {
    current.slowFrom = state.watcher(0);
  }
  state.active = true;
}

void watch(Watcher watcher) noexcept { state.watcher = watcher; }

std::optional<Stray> end() noexcept {
  state.active = false;
  current.array = 0;
  current.arrayBytes = 0;
  current.stack = 0;
  current.stackBytes = 0;
  current.recorder = nullptr;
  state.judge = nullptr;
  current.slowFrom = UINT64_MAX;
  return state.stray;
}

}  // namespace detail

Mark<Counted>::Mark(const char* name, const Counted* row, const void* index,
                    std::size_t (*read)(const void*)) noexcept {
  detail::State& s = detail::state;
  // A mark of the array, only while a recorder sees the run: a mark outside it names no place
  // the page draws, and a run counted alone pays nothing for it.
  const auto at = reinterpret_cast<std::uintptr_t>(row) - detail::current.array;
  if (!s.active || detail::current.recorder == nullptr || at > detail::current.arrayBytes) {
    return;
  }
  try {
    s.marks.push_back({this, name, at / sizeof(Counted), index, read});
    live_ = true;
  } catch (...) {
    // Out of memory, the trace goes without the mark.
  }
}

Mark<Counted>::~Mark() {
  std::vector<detail::LiveMark>& marks = detail::state.marks;
  const auto mark = std::find_if(marks.begin(), marks.end(),
                                 [this](const detail::LiveMark& m) { return m.owner == this; });
  if (live_ && mark != marks.end()) {
    marks.erase(mark);
  }
}

std::vector<MarkAt> liveMarks() {
  const std::vector<detail::LiveMark>& marks = detail::state.marks;
  std::vector<MarkAt> out(marks.size());
  std::transform(marks.begin(), marks.end(), out.begin(), [](const detail::LiveMark& m) {
    return MarkAt{m.name, m.base + m.read(m.index)};
  });
  return out;
}

Scratch<Counted>::Scratch(std::size_t n) : n_(n) {
  using detail::kGuard;
  if (n > SIZE_MAX / sizeof(Counted) - 2 * kGuard) {
    throw std::bad_alloc();
  }
  // Zeroed, so that a sort reading a row before it writes it reads the same in every run.
  block_ = static_cast<Counted*>(std::calloc(n + 2 * kGuard, sizeof(Counted)));
  if (block_ == nullptr) {
    throw std::bad_alloc();
  }
  data_ = block_ + kGuard;
  detail::State& s = detail::state;
  if (!s.active) {
    return;
  }
  row_ = ++s.lastRow;
  s.rows.push_back({row_, reinterpret_cast<std::uintptr_t>(data_), n});
  Counts& c = detail::current.counts;
  ++c.allocations;
  s.scratchLive += n;
  c.scratchPeak = std::max(c.scratchPeak, s.scratchLive);
  if (detail::current.recorder != nullptr) {
    try {
      detail::current.recorder->scratchMade(row_, n);
    } catch (...) {
      release();
      throw;
    }
  }
}

Scratch<Counted>::~Scratch() { release(); }

void Scratch<Counted>::release() noexcept {
  detail::State& s = detail::state;
  const auto row = std::find_if(s.rows.begin(), s.rows.end(),
                                [this](const detail::Row& r) { return r.id == row_; });
  if (s.active && row != s.rows.end()) {
    s.rows.erase(row);
    s.scratchLive -= n_;
    if (detail::current.recorder != nullptr) {
      detail::current.recorder->scratchReleased(row_);
    }
  }
  std::free(block_);
  block_ = nullptr;
}

}  // namespace sortbench::lab
