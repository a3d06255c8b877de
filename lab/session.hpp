// The counted run as the tools make it: its start and end, and what the elements hold, out of a
// sort's reach. Not installed: a sort needs lab.hpp alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <sortbench/lab.hpp>

namespace sortbench::lab::detail {

// Guard elements on each side of the array and of every scratch row: a touch of one is a
// stray access, named by its index.
inline constexpr std::size_t kGuard = 16;

struct Access {
  static long get(const Counted& c) noexcept { return c.value_; }
  static void set(Counted& c, long value) noexcept { c.value_ = value; }
};

// A touch outside what the sort was given: index in row (of rowSize elements), or, not placed,
// at no address of the array, its scratch rows or the stack.
struct Stray {
  std::uint32_t row = kArray;
  std::ptrdiff_t index = 0;
  std::size_t rowSize = 0;
  bool placed = true;
};

// Thrown at a stray access, to stop the sort there.
struct StrayStop {};

// Looks at a counted run as its comparisons pass the count it returns: called with 0 as each
// run begins, then with the comparisons so far once they reach the count it last returned.
using Watcher = std::uint64_t (*)(std::uint64_t comparisons) noexcept;

// Has the runs from now on watched by watcher, or by none when it is null; a run with a
// recorder is not watched.
void watch(Watcher watcher) noexcept;

// Decides the comparisons of a run in place of the elements' values, which are then the
// elements' names: a and b are the values the two operands hold.
class Judge {
 public:
  Judge() = default;
  Judge(const Judge&) = delete;
  Judge& operator=(const Judge&) = delete;
  virtual ~Judge() = default;
  virtual bool decide(long a, long b, Relation relation) = 0;
};

// Begins the run over [0, n) of A, which has kGuard elements before and after it, from fresh
// counts, reporting to recorder when one is given. With a judge every comparison is its, and
// must go the slow way: the run needs a recorder then, which may do nothing.
void begin(Counted* A, std::size_t n, Recorder* recorder, Judge* judge = nullptr) noexcept;

// Ends the run: its counts, which stay in current, and its first stray access, if any.
std::optional<Stray> end() noexcept;

// Runs sort counted over [0, n) of A, begun and ended as begin and end do whatever the sort
// does; returns why it failed (a stray access, once seen, whatever the sort made of the
// exception that stopped it; or what it threw), or nothing. Lets a recorder's Stop and
// std::bad_alloc through.
std::optional<std::string> runCounted(const Entry& sort, Counted* A, std::size_t n,
                                      Recorder* recorder, Judge* judge = nullptr);

}  // namespace sortbench::lab::detail
