#include "distribution.hpp"

#include <array>
#include <cassert>
#include <cmath>
#include <numeric>

namespace model {

namespace {

// B_2k / (2k)! for k = 1, 2, ...: the Euler-Maclaurin weights of the odd derivatives.
constexpr std::array<double, 8> kEulerMaclaurin = {1.0 / 12,
                                                   -1.0 / 720,
                                                   1.0 / 30240,
                                                   -1.0 / 1209600,
                                                   1.0 / 47900160,
                                                   -691.0 / 1307674368000.0,
                                                   1.0 / 74724249600.0,
                                                   -3617.0 / 10670622842880000.0};

// Past this many terms a sum is not taken term by term.
constexpr std::uint64_t kDirectTerms = 4096;
constexpr std::uint64_t kDirectMinima = 1'000'000;
// A term this small beside the sum so far changes none of its digits.
constexpr double kNegligible = 1e-17;

// u1^e - u0^e for 0 <= u0 <= u1, without losing the digits of a small difference.
double powerDifference(double u1, double u0, double e) {
  if (u0 <= 0) {
    return std::pow(u1, e);
  }
  return -std::pow(u1, e) * std::expm1(e * std::log1p(-(u1 - u0) / u1));
}

// The digamma function's asymptotic tail, psi(z) = ln z - 1/(2z) - tail(z), for z >= 16.
double digammaTail(double z) {
  const double z2 = 1 / (z * z);
  return z2 * (1.0 / 12 - z2 * (1.0 / 120 - z2 * (1.0 / 252 - z2 * (1.0 / 240 - z2 / 132))));
}

// D_r = sum over i in [max(r, 1), n) of i!/(i - r)! G^(i - r) for r in [0, 6): with G = 1 - F,
// the r-th derivative of phi(F) = sum over i in [1, n) of (1 - F)^i is (-1)^r D_r.
std::array<double, 6> phiDerivatives(double G, std::uint64_t n) {
  std::array<double, 6> D{};
  for (std::uint64_t r = 0; r < D.size(); ++r) {
    // Over j = i - r: (j + 1)(j + 2)...(j + r) G^j.
    double power = r == 0 ? G : 1;
    for (std::uint64_t j = r == 0 ? 1 : 0; j + r < n; ++j) {
      double falling = 1;
      for (std::uint64_t t = 1; t <= r; ++t) {
        falling *= static_cast<double>(j + t);
      }
      D[r] += falling * power;
      power *= G;
    }
  }
  return D;
}

// The sum over the stretches of term(stretch).
template <class Term>
double overStretches(const std::vector<Stretch>& stretches, Term term) {
  return std::accumulate(stretches.begin(), stretches.end(), 0.0,
                         [&](double s, const Stretch& b) { return s + term(b); });
}

}  // namespace

Distribution::Distribution(std::uint64_t values, std::uint64_t draws) {
  assert(values >= 1 && values <= draws);
  const std::uint64_t q = draws / values;
  const std::uint64_t rest = draws % values;
  const auto R = static_cast<double>(draws);
  // Each remainder below rest is drawn q + 1 times, the others q times; remainder r is the
  // value -r, so the likelier values are the top rest.
  const double low = static_cast<double>(q) / R;
  if (values > rest) {
    stretches_.push_back({0, low, values - rest});
  }
  if (rest > 0) {
    stretches_.push_back(
        {low * static_cast<double>(values - rest), static_cast<double>(q + 1) / R, rest});
  }
}

double Distribution::strictPowers(std::uint64_t n) const {
  return overStretches(stretches_,
                       [n](const Stretch& b) { return sumPowers(b.base, b.p, b.length, n); });
}

double Distribution::powers(std::uint64_t n) const {
  return overStretches(stretches_,
                       [n](const Stretch& b) { return sumPowers(b.base + b.p, b.p, b.length, n); });
}

double Distribution::coincidence() const {
  return overStretches(stretches_,
                       [](const Stretch& b) { return static_cast<double>(b.length) * b.p * b.p; });
}

double Distribution::strictMinima(std::uint64_t n) const {
  return overStretches(stretches_, [n](const Stretch& b) { return sumMinima(b, n); });
}

double sumPowers(double u0, double c, std::uint64_t length, std::uint64_t n) {
  if (n == 0 || length <= kDirectTerms) {
    return sumPowersDirect(u0, c, length, n);
  }
  // From the top u1 the terms shrink about as exp(-n c t / u1) after t steps.
  const double u1 = u0 + c * static_cast<double>(length - 1);
  if (40 * u1 <= static_cast<double>(kDirectTerms - 2) * static_cast<double>(n) * c) {
    return sumPowersDirect(u0, c, length, n);
  }
  return sumPowersEM(u0, c, length, n);
}

double sumPowersDirect(double u0, double c, std::uint64_t length, std::uint64_t n) {
  if (n == 0) {
    return c * static_cast<double>(length);
  }
  const auto e = static_cast<double>(n);
  double s = 0;
  // The terms fall from the top down: once one is negligible, so are all below it.
  for (std::uint64_t j = length; j-- > 0;) {
    const double t = c * std::pow(u0 + c * static_cast<double>(j), e);
    s += t;
    if (t <= kNegligible * s) {
      break;
    }
  }
  return s;
}

double sumPowersEM(double u0, double c, std::uint64_t length, std::uint64_t n) {
  assert(length >= 1);
  const auto e = static_cast<double>(n);
  const double u1 = u0 + c * static_cast<double>(length - 1);
  // The integral of c u(j)^n over [0, length - 1] is that of u^n over [u0, u1].
  double s = powerDifference(u1, u0, e + 1) / (e + 1) + c * (std::pow(u0, e) + std::pow(u1, e)) / 2;
  // The r-th derivative in j is c^(r + 1) n!/(n - r)! u^(n - r); factor holds its constant.
  double factor = c;
  std::uint64_t r = 0;
  for (std::size_t k = 0; k < kEulerMaclaurin.size(); ++k) {
    for (; r < 2 * k + 1; ++r) {
      factor = r < n ? factor * c * static_cast<double>(n - r) : 0;
    }
    if (factor == 0) {
      break;
    }
    const double er = static_cast<double>(n - r);
    const double t = kEulerMaclaurin[k] * factor * (std::pow(u1, er) - std::pow(u0, er));
    s += t;
    if (std::abs(t) <= kNegligible * s) {
      break;
    }
  }
  return s;
}

double sumMinima(const Stretch& stretch, std::uint64_t n) {
  if (n <= 1) {
    return 0;
  }
  // The terms c (1 - F)^n / F count while n F stays below about 45.
  const double count = (45 / static_cast<double>(n) - stretch.base) / stretch.p;
  if (count <= static_cast<double>(kDirectMinima)) {
    return sumMinimaSplit(stretch, n);
  }
  return sumMinimaEM(stretch, n);
}

double sumMinimaSplit(const Stretch& stretch, std::uint64_t n) {
  if (n <= 1) {
    return 0;
  }
  const double c = stretch.p;
  // phi(F) = ((1 - F) - (1 - F)^n) / F, and c (1 - F) / F = 1 / (base / c + m) - c.
  const double whole =
      harmonic(stretch.base / c, stretch.length) - c * static_cast<double>(stretch.length);
  const auto e = static_cast<double>(n);
  double rest = 0;
  // Both factors of each term fall as m grows.
  for (std::uint64_t m = 1; m <= stretch.length; ++m) {
    const double F = stretch.base + c * static_cast<double>(m);
    const double t = c * std::pow(1 - F, e) / F;
    rest += t;
    if (t <= kNegligible * rest) {
      break;
    }
  }
  return whole - rest;
}

double sumMinimaEM(const Stretch& stretch, std::uint64_t n) {
  if (n <= 1) {
    return 0;
  }
  const double c = stretch.p;
  const double G1 = 1 - (stretch.base + c);
  const double GL = 1 - (stretch.base + c * static_cast<double>(stretch.length));
  // The integral of phi over [F1, FL]: each (1 - F)^i integrates to -(1 - F)^(i + 1) / (i + 1).
  double integral = 0;
  double p1 = G1;
  double pL = GL;
  for (std::uint64_t i = 1; i < n; ++i) {
    p1 *= G1;
    pL *= GL;
    integral += (p1 - pL) / static_cast<double>(i + 1);
  }
  const std::array<double, 6> D1 = phiDerivatives(G1, n);
  const std::array<double, 6> DL = phiDerivatives(GL, n);
  double s = integral + c * (D1[0] + DL[0]) / 2;
  // The r-th derivative in m is c^(r + 1) (-1)^r D_r; the odd ones weigh in.
  for (std::size_t k = 0; 2 * k + 1 < D1.size(); ++k) {
    const std::size_t r = 2 * k + 1;
    s -= kEulerMaclaurin[k] * std::pow(c, static_cast<double>(r + 1)) * (DL[r] - D1[r]);
  }
  return s;
}

double harmonic(double beta, std::uint64_t length) {
  assert(beta >= 0);
  double s = 0;
  double x = beta + 1;
  std::uint64_t rest = length;
  for (; rest > 0 && x < 16; --rest, x += 1) {
    s += 1 / x;
  }
  if (rest == 0) {
    return s;
  }
  // The rest is psi(y) - psi(x), from the digamma function's expansion at both ends.
  const double y = x + static_cast<double>(rest);
  return s + std::log1p(static_cast<double>(rest) / x) - 0.5 / y + 0.5 / x - digammaTail(y) +
         digammaTail(x);
}

}  // namespace model
