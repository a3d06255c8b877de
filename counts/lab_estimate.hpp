// What a lab sort's counted run should cost, worked out before it starts. No model knows a lab
// sort, so it is measured: counted on arrays drawn as the run's is, from 1,024 elements and
// doubling, its comparisons at the run's size are extrapolated from the largest of them, and
// its time taken at the pace per comparison of the two largest, the quicker.
#pragma once

#include <cstddef>
#include <vector>

#include <sortbench/lab.hpp>

#include "common/draws.hpp"
#include "estimate.hpp"
#include "progress.hpp"

namespace counts {

// The first pilot's elements. The pilots double while the last made fewer comparisons than
// kLabPilotComparisons and took less than kLabPilotSeconds, and stay within a quarter of the
// run's size: a tenth of a second or so, past which the estimate gains little.
inline constexpr std::size_t kLabPilotFirst = 1'024;
inline constexpr double kLabPilotComparisons = 1 << 24;
inline constexpr double kLabPilotSeconds = 0.1;

// A pilot: a counted run on n elements, the comparisons it made and the seconds it took.
struct Pilot {
  double n = 0;
  double comparisons = 0;
  double seconds = 0;
};

// The comparisons at n of a sort that made the pilots' (two or more, in the order of their
// sizes): a n^2 + b n log2 n fitted to the last three, each off by as small a share as can be,
// a and b not negative (the other alone when one would be). Below the largest sizes a pilot
// strays from the fit the most, by its terms in n, which the fit has not.
double extrapolate(const std::vector<Pilot>& pilots, double n);

// The counted run of sort on n elements drawn as phase's array is, of values values or of
// shape, its pilots timed by clock. Below two pilots' room (4 × 2,048 elements) it expects nothing:
// a quadratic sort counts that many in a few milliseconds. A pilot on which the sort goes wrong
// ends the pilots, and nothing is expected; the run itself then names the fault, on its own
// array. Throws std::bad_alloc when memory runs out.
LabEstimate estimateLab(const sortbench::lab::Entry& sort, common::Sort phase, std::size_t n,
                        long values, Progress::Clock clock = Progress::steadySeconds,
                        const common::Shape& shape = {});

}  // namespace counts
