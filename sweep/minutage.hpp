// Times one sort over fresh copies of a few arrays of one size, taken in turn: timing one array
// over and over would let the branch predictor learn it at small sizes. Each repetition sorts
// every array once, in timed stretches of one or a few sorts, each stretch's arrays copied into a
// work area outside the timing, until the repetitions add up to a minimum time.
#pragma once

#include <cstddef>
#include <vector>

namespace balayage {

// A sort of [0, n) of A, as the library's entry points take it.
using Tri = void (*)(long* A, std::size_t n);

// When to stop: once the timed stretches add up to minTime seconds and there are at least
// minRepetitions of them, or fewer when they already add up to assez seconds (a long run is
// taken once).
struct Regle {
  double minTime = 1.0;
  std::size_t minRepetitions = 5;
  double assez = 10.0;
};

// What the repetitions took: each one's time over the sorts in it, in seconds, the timed sum of
// them all, and the sorts timed in one stretch.
struct Minutage {
  std::vector<double> secondes;
  double total = 0;
  std::size_t parEtirement = 1;
};

// Times sort over copies of the arrays, all of one size, until regle is met, and checks every
// result against its array in ascending order; throws common::CheckError when one differs,
// std::bad_alloc when the sort or the work area runs out of memory. Assumes at least one array.
Minutage minuter(Tri sort, const char* nom, const std::vector<std::vector<long>>& tableaux,
                 const Regle& regle);

// The quantile q in [0, 1] of the values, by linear interpolation between the order statistics
// around it; assumes values is not empty.
double quantile(std::vector<double> values, double q);

// The cost of the two clock reads that bound every timed stretch: the median over many pairs,
// in seconds.
double coutHorloge();

// The clock's resolution as the system gives it, in seconds.
double resolutionHorloge();

}  // namespace balayage
