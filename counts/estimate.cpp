#include "estimate.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <vector>

#include "exact.hpp"
#include "model.hpp"
#include "phases.hpp"

namespace counts {

double expectedQuicksortComparisons(std::size_t n, const model::Distribution& dist, long values) {
  if (n < 2) {
    return 0;
  }
  const auto e = static_cast<double>(n);
  // Each pair of equal draws is compared once: n(n - 1)/2 pairs, equal with the chance that
  // two draws coincide.
  const double equal = e * (e - 1) / 2 * dist.coincidence();
  // With k = n / V copies of each value, the pairs d values apart make k^2 / (d k + 1) each,
  // V - d times over: summed over d in [1, V), (n + 1) H - n (V - 1) / V, where H is the sum
  // of 1 / (V / n + d). Past n values, n distinct ones: 2 (n + 1) H_n - 4n in all, the
  // textbook figure; at V = n both give it.
  const std::uint64_t distinct = std::min<std::uint64_t>(static_cast<std::uint64_t>(values), n);
  const auto v = static_cast<double>(distinct);
  const double pairs = (e + 1) * model::harmonic(v / e, distinct - 1) - e * (v - 1) / v;
  return equal + 2 * pairs;
}

double Estimate::labSeconds() const {
  return std::accumulate(lab.begin(), lab.end(), 0.0,
                         [](double total, const LabEstimate& e) { return total + e.seconds(); });
}

Estimate estimateRun(std::size_t n, long values, bool insertion) {
  const model::Distribution dist(static_cast<std::uint64_t>(values));
  Estimate e;
  if (insertion) {
    e.insertion = model::insertion(n, dist).comparisons;
  }
  e.quicksort = expectedQuicksortComparisons(n, dist, values);
  e.merge = model::merge(n, dist).comparisons;
  return e;
}

Estimate estimateShape(std::size_t n, const common::Shape& shape, bool insertion) {
  const common::ShapeInfo& info = common::shapeInfo(shape.kind);
  if (shape.kind == common::ShapeKind::fullRange) {
    return estimateRun(n, static_cast<long>(model::kDraws), insertion);
  }
  const model::Order order = info.ordered ? orderOf(shape.kind) : model::Order::ascending;
  const model::Exact exact = model::exact(order, n, shape.param);
  Estimate e;
  e.insertion = insertion ? static_cast<double>(exact.insertion.comparisons) : 0;
  e.quicksort = static_cast<double>(exact.quicksort.comparisons);
  e.merge = static_cast<double>(exact.mergeComparisons);
  return e;
}

Estimate estimateGiven(const std::vector<long>& given, bool insertion) {
  std::vector<long> sorted = given;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  Estimate e;
  // Insertion sort and merge sort as on distinct values: the first at its most likely cost.
  e.insertion = insertion ? static_cast<double>(n) * static_cast<double>(n) / 4 : 0;
  e.quicksort = model::quicksort(sorted.data(), n).comparisons;
  e.merge = model::merge(n, model::Distribution(model::kDraws)).comparisons;
  return e;
}

namespace {

// x as "2.0e12": one decimal, the exponent without sign or padding when positive.
std::string scientific(double x) {
  const int exponent = x > 0 ? static_cast<int>(std::floor(std::log10(x))) : 0;
  double mantissa = x / std::pow(10.0, exponent);
  int power = exponent;
  // 9.96 rounds to 10.0: written 1.0 of the next power.
  if (std::round(mantissa * 10) >= 100) {
    mantissa /= 10;
    ++power;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1fe%d", mantissa, power);
  return text;
}

}  // namespace

std::string humanDuration(double seconds) {
  char text[32];
  if (seconds < 90) {
    std::snprintf(text, sizeof text, "%.0f s", seconds);
  } else if (seconds < 90 * 60) {
    std::snprintf(text, sizeof text, "%.0f minutes", seconds / 60);
  } else {
    std::snprintf(text, sizeof text, "%.1f hours", seconds / 3600);
  }
  return text;
}

std::string announcement(const Estimate& e) {
  struct Part {
    std::string sort;
    double comparisons;
    double seconds;
  };
  std::vector<Part> parts = {{"insertion", e.insertion, e.insertionSeconds()},
                             {"quicksort", e.quicksort, e.quicksortSeconds()},
                             {"merge", e.merge, e.mergeSeconds()}};
  std::transform(e.lab.begin(), e.lab.end(), std::back_inserter(parts), [](const LabEstimate& lab) {
    return Part{lab.name, lab.comparisons, lab.seconds()};
  });
  const double total = e.seconds();
  std::vector<std::string> names;
  for (const Part& p : parts) {
    if (p.comparisons > 0 && p.seconds >= total / 10) {
      names.push_back(scientific(p.comparisons) + " " + p.sort);
    }
  }
  std::string line = total < 0.5 ? std::string("this run should take less than a second")
                                 : "this run should take about " + humanDuration(total);
  for (std::size_t k = 0; k < names.size(); ++k) {
    line += (k == 0 ? " (" : k + 1 == names.size() ? " and " : ", ") + names[k];
  }
  return names.empty() ? line : line + " comparisons expected)";
}

}  // namespace counts
