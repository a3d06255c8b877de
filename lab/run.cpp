/*
 * Runs a sort's counted instantiation on a guarded copy of the input and turns whatever goes wrong
 * into one line of text. The copy is filled, the run is begun, the sort is called and the run is
 * ended on every path out. Only then are the values read back and checked against the input as
 * std::sort orders it. A stray access or an exception from the sort becomes a Fault, while a
 * recorder's Stop passes through. The counts are read last, from the global run state.
 */
#include "run.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "session.hpp"

namespace sortbench::lab {

namespace {

using detail::kGuard;

std::string named(std::string_view name) { return "lab sort '" + std::string(name) + "' "; }

std::string strayText(std::string_view name, const detail::Stray& s) {
  if (!s.placed) {
    return named(name) + "touched an element outside its array, its scratch rows and the stack";
  }
  const std::string where = s.row == kArray
                                ? "its array of " + std::to_string(s.rowSize) + " elements"
                                : "its scratch row " + std::to_string(s.row) + " of " +
                                      std::to_string(s.rowSize) + " elements";
  return named(name) + "indexed outside " + where + ": index " + std::to_string(s.index);
}

// The counted run, begun and ended whatever the sort does.
class Session {
 public:
  Session(Counted* A, std::size_t n, Recorder* recorder, detail::Judge* judge) {
    detail::begin(A, n, recorder, judge);
  }
  ~Session() { finish(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Ends the run, once; returns its first stray access, if any.
  std::optional<detail::Stray> finish() noexcept {
    // Later calls return the stored stray without ending the run again, so the destructor may
    // follow an explicit finish.
    if (open_) {
      open_ = false;
      stray_ = detail::end();
    }
    return stray_;
  }

 private:
  bool open_ = true;
  std::optional<detail::Stray> stray_;
};

}  // namespace

namespace detail {

std::optional<std::string> runCounted(const Entry& sort, Counted* A, std::size_t n,
                                      Recorder* recorder, Judge* judge) {
  // Declared outside the try, so that the handlers and the code below can still ask it for the
  // stray.
  Session session(A, n, recorder, judge);
  std::optional<std::string> thrown;
  try {
    sort.counted(A, n);
  } catch (const detail::StrayStop&) {
  } catch (const Stop&) {
    // Unwinding destroys session, which ends the run before the caller sees the Stop.
    throw;
  } catch (const std::bad_alloc&) {
    // With a stray recorded, control falls through and the stray is reported instead of the lack
    // of memory.
    if (!session.finish()) {
      throw;
    }
  } catch (const std::exception& e) {
    thrown = named(sort.name) + "threw: " + e.what();
  } catch (...) {
    thrown = named(sort.name) + "threw something that is not a std::exception";
  }
  // Asked even after a normal return, since a sort with its own catch (...) can swallow StrayStop.
  // A stray also wins over the text in thrown.
  if (const std::optional<detail::Stray> s = session.finish()) {
    return strayText(sort.name, *s);
  }
  return thrown;
}

}  // namespace detail

Counts count(const Entry& sort, const long* input, std::size_t n, Recorder* recorder,
             std::vector<long>* after) {
  std::vector<long> sorted(input, input + n);
  std::sort(sorted.begin(), sorted.end());
  // The array with its guards, as a long array would be: uninitialized, then filled.
  const std::unique_ptr<Counted[]> block(new Counted[n + 2 * kGuard]);
  // With n = 3 and kGuard = 16 the block has 35 elements: 16 to 18 take the input, the rest 0.
  // Access::set bypasses Counted's assignment, which would count each fill as a copy.
  for (std::size_t k = 0; k < n + 2 * kGuard; ++k) {
    detail::Access::set(block[k], k >= kGuard && k < kGuard + n ? input[k - kGuard] : 0);
  }
  Counted* const A = block.get() + kGuard;
  if (const std::optional<std::string> fault = detail::runCounted(sort, A, n, recorder)) {
    throw Fault(*fault);
  }
  std::vector<long> result(n);
  std::transform(A, A + n, result.begin(), detail::Access::get);
  check(sort.name, result.data(), sorted.data(), n);
  if (after != nullptr) {
    *after = std::move(result);
  }
  return detail::current.counts;
}

std::string exchangeHint(std::string_view name, const Counts& c) {
  if (c.swapShaped == 0) {
    return "";
  }
  return named(name) + "made " + std::to_string(c.swapShaped) +
         (c.swapShaped == 1 ? " exchange" : " exchanges") +
         " through a local, as std::swap(a, b) makes them: each counted as a local copy and "
         "two writes; `using std::swap; swap(a, b);` counts it as one exchange";
}

void check(std::string_view name, const long* result, const long* sorted, std::size_t n) {
  const long* const unordered = std::is_sorted_until(result, result + n);
  if (unordered != result + n) {
    // k is at least 1, as the first element has none before it to be out of order with, so
    // result[k - 1] exists. For 1 3 2, k is 2: "2 after 3".
    const auto k = static_cast<std::size_t>(unordered - result);
    throw Fault(named(name) + "left its array out of order at position " + std::to_string(k) +
                ": " + std::to_string(result[k]) + " after " + std::to_string(result[k - 1]));
  }
  // Both ranges are ascending here, so a difference means different elements: 1 1 3 against 1 2 3
  // stops at position 1.
  const auto [got, want] = std::mismatch(result, result + n, sorted);
  if (got != result + n) {
    throw Fault(named(name) + "lost or invented an element: position " +
                std::to_string(got - result) + " holds " + std::to_string(*got) +
                " where its input sorted holds " + std::to_string(*want));
  }
}

}  // namespace sortbench::lab
