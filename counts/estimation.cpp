#include "estimation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "model.hpp"

double comparaisonsRapideAttendues(std::size_t n, const model::Distribution& dist, long values) {
  if (n < 2) {
    return 0;
  }
  const auto e = static_cast<double>(n);
  // Each pair of equal draws is compared once: n(n - 1)/2 pairs, equal with the chance that
  // two draws coincide.
  const double egaux = e * (e - 1) / 2 * dist.coincidence();
  // With k = n / V copies of each value, the pairs d values apart make k^2 / (d k + 1) each,
  // V - d times over: summed over d in [1, V), (n + 1) H - n (V - 1) / V, where H is the sum
  // of 1 / (V / n + d). Past n values, n distinct ones: 2 (n + 1) H_n - 4n in all, the
  // textbook figure; at V = n both give it.
  const std::uint64_t distinctes = std::min<std::uint64_t>(static_cast<std::uint64_t>(values), n);
  const auto v = static_cast<double>(distinctes);
  const double paires = (e + 1) * model::harmonic(v / e, distinctes - 1) - e * (v - 1) / v;
  return egaux + 2 * paires;
}

Estimation estimer(std::size_t n, long values, bool insertion) {
  const model::Distribution dist(static_cast<std::uint64_t>(values));
  Estimation e;
  if (insertion) {
    e.insertion = model::insertion(n, dist).comparisons;
  }
  e.quicksort = comparaisonsRapideAttendues(n, dist, values);
  e.merge = model::merge(n, dist).comparisons;
  return e;
}

namespace {

// x as "2.0e12": one decimal, the exponent without sign or padding when positive.
std::string scientifique(double x) {
  const int exposant = x > 0 ? static_cast<int>(std::floor(std::log10(x))) : 0;
  double mantisse = x / std::pow(10.0, exposant);
  int puissance = exposant;
  // 9.96 rounds to 10.0: written 1.0 of the next power.
  if (std::round(mantisse * 10) >= 100) {
    mantisse /= 10;
    ++puissance;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1fe%d", mantisse, puissance);
  return text;
}

}  // namespace

std::string duree(double secondes) {
  char text[32];
  if (secondes < 90) {
    std::snprintf(text, sizeof text, "%.0f s", secondes);
  } else if (secondes < 90 * 60) {
    std::snprintf(text, sizeof text, "%.0f minutes", secondes / 60);
  } else {
    std::snprintf(text, sizeof text, "%.1f hours", secondes / 3600);
  }
  return text;
}

std::string annonce(const Estimation& e) {
  struct Part {
    const char* tri;
    double comparaisons;
    double secondes;
  };
  const Part parts[] = {{"insertion", e.insertion, e.secondesInsertion()},
                        {"quicksort", e.quicksort, e.secondesRapide()},
                        {"merge", e.merge, e.secondesFusion()}};
  const double total = e.secondes();
  std::vector<std::string> noms;
  for (const Part& p : parts) {
    if (p.comparaisons > 0 && p.secondes >= total / 10) {
      noms.push_back(scientifique(p.comparaisons) + " " + p.tri);
    }
  }
  std::string ligne = total < 0.5 ? std::string("this run should take less than a second")
                                  : "this run should take about " + duree(total);
  for (std::size_t k = 0; k < noms.size(); ++k) {
    ligne += (k == 0 ? " (" : k + 1 == noms.size() ? " and " : ", ") + noms[k];
  }
  return noms.empty() ? ligne : ligne + " comparisons expected)";
}
