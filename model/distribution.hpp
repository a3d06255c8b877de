// The law of one element of a phase's array, -(r mod V) for r uniform over [0, RAND_MAX], and
// the sums over its values that the merge and insertion models are made of.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace model {

// The draws rand() can give: RAND_MAX + 1, so at most as many values.
inline constexpr std::uint64_t kDraws = std::uint64_t{RAND_MAX} + 1;

// A stretch of consecutive values that all have the same probability.
struct Stretch {
  double base = 0;           // P(value < the stretch's first value)
  double p = 0;              // each value's probability
  std::uint64_t length = 0;  // values in the stretch
};

class Distribution {
 public:
  // The law of -(r mod values) for r uniform over [0, draws); 1 <= values <= draws.
  explicit Distribution(std::uint64_t values, std::uint64_t draws = kDraws);

  // Sum over the values x of p(x) P(value < x)^n.
  double strictPowers(std::uint64_t n) const;
  // Sum over the values x of p(x) P(value <= x)^n.
  double powers(std::uint64_t n) const;
  // Sum of p(x)^2: the chance that two draws are equal.
  double coincidence() const;
  // The expected number of indexes i in [1, n) whose draw lies below every draw before it.
  double strictMinima(std::uint64_t n) const;

  // The values' stretches, in ascending order of value.
  const std::vector<Stretch>& stretches() const { return stretches_; }

 private:
  std::vector<Stretch> stretches_;
};

// Sum over j in [0, length) of c (u0 + c j)^n, for 0 <= u0 and u0 + c (length - 1) <= 1:
// term by term from the top where few terms count, else by Euler-Maclaurin.
double sumPowers(double u0, double c, std::uint64_t length, std::uint64_t n);
// The same, term by term from the top down to the terms too small to count.
double sumPowersDirect(double u0, double c, std::uint64_t length, std::uint64_t n);
// The same, by Euler-Maclaurin; needs n c / (u0 + c (length - 1)) well below 1.
double sumPowersEM(double u0, double c, std::uint64_t length, std::uint64_t n);

// Sum over m in [1, length] of c phi(base + c m), phi(F) = sum over i in [1, n) of (1 - F)^i:
// the strict minima contributed by one stretch of values.
double sumMinima(const Stretch& stretch, std::uint64_t n);
// The same as the harmonic sum of c (1 - F) / F less the terms c (1 - F)^n / F that count.
double sumMinimaSplit(const Stretch& stretch, std::uint64_t n);
// The same by Euler-Maclaurin over m; needs n c well below 1.
double sumMinimaEM(const Stretch& stretch, std::uint64_t n);

// Sum over m in [1, length] of 1 / (beta + m), for beta >= 0.
double harmonic(double beta, std::uint64_t length);

}  // namespace model
