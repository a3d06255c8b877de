// sortbench-trace for a lab sort: every operation its counted run makes, as lines to read or as
// JSON Lines, written once the sort has finished and its result is checked.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "output.hpp"
#include "run.hpp"

namespace trace {

// The most operations a lab sort's trace holds unless --limit says otherwise.
inline constexpr std::size_t kStepLimit = 100'000;

// A trace that would have held more operations than its limit; what() names the limit.
class StepLimit : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs sort counted on A and returns each operation, the sorted array and the counts, as lines
// of text or JSON Lines, after origin's line when it has a seed. Throws StepLimit when the run
// makes more than limit operations; sortbench::lab::Fault when the sort goes wrong. What the
// counts call for on how to count exchanges goes to *hint when given (empty when nothing).
// With lines, the JSON Lines give the line of the sort's source that made each operation,
// where the build can tell it (for the page, which lights it).
std::string labTrace(const sortbench::lab::Entry& sort, const std::vector<long>& A,
                     const Origin& origin, bool json, std::size_t limit,
                     std::string* hint = nullptr, bool lines = false);

// As labTrace as JSON Lines, for a build that cannot throw (the page's own routines): past the
// limit the run goes on unrecorded, and the text is empty, refusal saying why.
std::string labTraceWithin(const sortbench::lab::Entry& sort, const std::vector<long>& A,
                           const Origin& origin, std::size_t limit, std::string& refusal);

}  // namespace trace
