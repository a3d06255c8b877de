/*
 * Times a sort by repeating one cycle: copy the arrays into a work area, sort them between two
 * clock reads, check the results. The sorted references are made once, before the first cycle, and
 * the running total decides whether another follows. The clock's own cost is measured apart, as a
 * median taken through the same quantile function that callers can use on the repetitions.
 */
#include "minutage.hpp"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "common/check.hpp"
#include "common/stretch.hpp"

namespace balayage {

namespace {

using Clock = std::chrono::steady_clock;

double secondes(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Keeps the optimizer from moving memory accesses across this point or dropping the work
// area's copy, as the timed sort's own reads and writes go through p.
inline void barriere(const long* p) noexcept { asm volatile("" : : "r"(p) : "memory"); }

}  // namespace

Minutage minuter(Tri sort, const char* nom, const std::vector<std::vector<long>>& tableaux,
                 const Regle& regle) {
  const std::size_t n = tableaux.front().size();
  const std::size_t k = tableaux.size();
  std::vector<std::vector<long>> attendus = tableaux;
  for (std::vector<long>& a : attendus) {
    std::sort(a.begin(), a.end());
  }
  Minutage m;
  // Small arrays go several to a stretch, as in the benchmark suite.
  m.parEtirement = common::inputsPerStretch(n, k);
  std::vector<long> travail(m.parEtirement * n);
  // With the default rule, repetitions of 4 s stop after the third: 4 and 8 are below assez, 12 is
  // not.
  while (m.total < regle.minTime ||
         (m.secondes.size() < regle.minRepetitions && m.total < regle.assez)) {
    double repetition = 0;
    for (std::size_t first = 0; first < k; first += m.parEtirement) {
      // The last stretch may be shorter: 10 arrays, 4 to a stretch, give counts of 4, 4 and 2.
      const std::size_t count = std::min(m.parEtirement, k - first);
      for (std::size_t b = 0; b < count; ++b) {
        std::copy(tableaux[first + b].begin(), tableaux[first + b].end(), travail.data() + b * n);
      }
      barriere(travail.data());
      const Clock::time_point start = Clock::now();
      for (std::size_t b = 0; b < count; ++b) {
        sort(travail.data() + b * n, n);
      }
      barriere(travail.data());
      const Clock::time_point stop = Clock::now();
      repetition += secondes(stop - start);
      // Checked before the next stretch overwrites the work area, and after the clock read, so
      // that checking is not timed.
      for (std::size_t b = 0; b < count; ++b) {
        common::checkSorted(nom, travail.data() + b * n, attendus[first + b].data(), n);
      }
    }
    // Seconds per sort, whereas total adds up whole repetitions.
    m.secondes.push_back(repetition / static_cast<double>(k));
    m.total += repetition;
  }
  return m;
}

double quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  // For four values and q = 0.25, rang is 0.75: three quarters of the way from values[0] to
  // values[1].
  const double rang = q * static_cast<double>(values.size() - 1);
  const auto bas = static_cast<std::size_t>(std::floor(rang));
  // At q = 1 bas is already the last index, so haut must not pass it.
  const std::size_t haut = std::min(bas + 1, values.size() - 1);
  return values[bas] + (rang - static_cast<double>(bas)) * (values[haut] - values[bas]);
}

double coutHorloge() {
  constexpr std::size_t kPaires = 10'001;
  std::vector<double> couts(kPaires);
  for (double& c : couts) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point stop = Clock::now();
    c = secondes(stop - start);
  }
  return quantile(std::move(couts), 0.5);
}

double resolutionHorloge() {
  timespec res{};
  clock_getres(CLOCK_MONOTONIC, &res);
  return static_cast<double>(res.tv_sec) + static_cast<double>(res.tv_nsec) * 1e-9;
}

}  // namespace balayage
