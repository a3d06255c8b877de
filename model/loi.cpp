#include "loi.hpp"

#include <array>
#include <cassert>
#include <cmath>
#include <numeric>

namespace modele {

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
constexpr std::uint64_t kTermesDirects = 4096;
constexpr std::uint64_t kMinimaDirects = 1'000'000;
// A term this small beside the sum so far changes none of its digits.
constexpr double kNegligeable = 1e-17;

// u1^e - u0^e for 0 <= u0 <= u1, without losing the digits of a small difference.
double differencePuissances(double u1, double u0, double e) {
  if (u0 <= 0) {
    return std::pow(u1, e);
  }
  return -std::pow(u1, e) * std::expm1(e * std::log1p(-(u1 - u0) / u1));
}

// The digamma function's asymptotic tail, psi(z) = ln z - 1/(2z) - queue(z), for z >= 16.
double queueDigamma(double z) {
  const double z2 = 1 / (z * z);
  return z2 * (1.0 / 12 - z2 * (1.0 / 120 - z2 * (1.0 / 252 - z2 * (1.0 / 240 - z2 / 132))));
}

// D_r = sum over i in [max(r, 1), n) of i!/(i - r)! G^(i - r) for r in [0, 6): with G = 1 - F,
// the r-th derivative of phi(F) = sum over i in [1, n) of (1 - F)^i is (-1)^r D_r.
std::array<double, 6> deriveesPhi(double G, std::uint64_t n) {
  std::array<double, 6> D{};
  for (std::uint64_t r = 0; r < D.size(); ++r) {
    // Over j = i - r: (j + 1)(j + 2)...(j + r) G^j.
    double puissance = r == 0 ? G : 1;
    for (std::uint64_t j = r == 0 ? 1 : 0; j + r < n; ++j) {
      double chute = 1;
      for (std::uint64_t t = 1; t <= r; ++t) {
        chute *= static_cast<double>(j + t);
      }
      D[r] += chute * puissance;
      puissance *= G;
    }
  }
  return D;
}

// The sum over the stretches of terme(stretch).
template <class Terme>
double surLesBlocs(const std::vector<Bloc>& blocs, Terme terme) {
  return std::accumulate(blocs.begin(), blocs.end(), 0.0,
                         [&](double s, const Bloc& b) { return s + terme(b); });
}

}  // namespace

Loi::Loi(std::uint64_t valeurs, std::uint64_t tirages) {
  assert(valeurs >= 1 && valeurs <= tirages);
  const std::uint64_t q = tirages / valeurs;
  const std::uint64_t reste = tirages % valeurs;
  const auto R = static_cast<double>(tirages);
  // Each remainder below reste is drawn q + 1 times, the others q times; remainder r is the
  // value -r, so the likelier values are the top reste.
  const double bas = static_cast<double>(q) / R;
  if (valeurs > reste) {
    blocs_.push_back({0, bas, valeurs - reste});
  }
  if (reste > 0) {
    blocs_.push_back(
        {bas * static_cast<double>(valeurs - reste), static_cast<double>(q + 1) / R, reste});
  }
}

double Loi::puissancesStrictes(std::uint64_t n) const {
  return surLesBlocs(blocs_,
                     [n](const Bloc& b) { return sommePuissances(b.base, b.p, b.longueur, n); });
}

double Loi::puissances(std::uint64_t n) const {
  return surLesBlocs(
      blocs_, [n](const Bloc& b) { return sommePuissances(b.base + b.p, b.p, b.longueur, n); });
}

double Loi::coincidence() const {
  return surLesBlocs(blocs_,
                     [](const Bloc& b) { return static_cast<double>(b.longueur) * b.p * b.p; });
}

double Loi::minimaStricts(std::uint64_t n) const {
  return surLesBlocs(blocs_, [n](const Bloc& b) { return sommeMinima(b, n); });
}

double sommePuissances(double u0, double c, std::uint64_t longueur, std::uint64_t n) {
  if (n == 0 || longueur <= kTermesDirects) {
    return sommePuissancesDirecte(u0, c, longueur, n);
  }
  // From the top u1 the terms shrink about as exp(-n c t / u1) after t steps.
  const double u1 = u0 + c * static_cast<double>(longueur - 1);
  if (40 * u1 <= static_cast<double>(kTermesDirects - 2) * static_cast<double>(n) * c) {
    return sommePuissancesDirecte(u0, c, longueur, n);
  }
  return sommePuissancesEM(u0, c, longueur, n);
}

double sommePuissancesDirecte(double u0, double c, std::uint64_t longueur, std::uint64_t n) {
  if (n == 0) {
    return c * static_cast<double>(longueur);
  }
  const auto e = static_cast<double>(n);
  double s = 0;
  // The terms fall from the top down: once one is negligible, so are all below it.
  for (std::uint64_t j = longueur; j-- > 0;) {
    const double t = c * std::pow(u0 + c * static_cast<double>(j), e);
    s += t;
    if (t <= kNegligeable * s) {
      break;
    }
  }
  return s;
}

double sommePuissancesEM(double u0, double c, std::uint64_t longueur, std::uint64_t n) {
  assert(longueur >= 1);
  const auto e = static_cast<double>(n);
  const double u1 = u0 + c * static_cast<double>(longueur - 1);
  // The integral of c u(j)^n over [0, longueur - 1] is that of u^n over [u0, u1].
  double s =
      differencePuissances(u1, u0, e + 1) / (e + 1) + c * (std::pow(u0, e) + std::pow(u1, e)) / 2;
  // The r-th derivative in j is c^(r + 1) n!/(n - r)! u^(n - r); facteur holds its constant.
  double facteur = c;
  std::uint64_t r = 0;
  for (std::size_t k = 0; k < kEulerMaclaurin.size(); ++k) {
    for (; r < 2 * k + 1; ++r) {
      facteur = r < n ? facteur * c * static_cast<double>(n - r) : 0;
    }
    if (facteur == 0) {
      break;
    }
    const double er = static_cast<double>(n - r);
    const double t = kEulerMaclaurin[k] * facteur * (std::pow(u1, er) - std::pow(u0, er));
    s += t;
    if (std::abs(t) <= kNegligeable * s) {
      break;
    }
  }
  return s;
}

double sommeMinima(const Bloc& bloc, std::uint64_t n) {
  if (n <= 1) {
    return 0;
  }
  // The terms c (1 - F)^n / F count while n F stays below about 45.
  const double compte = (45 / static_cast<double>(n) - bloc.base) / bloc.p;
  if (compte <= static_cast<double>(kMinimaDirects)) {
    return sommeMinimaScindee(bloc, n);
  }
  return sommeMinimaEM(bloc, n);
}

double sommeMinimaScindee(const Bloc& bloc, std::uint64_t n) {
  if (n <= 1) {
    return 0;
  }
  const double c = bloc.p;
  // phi(F) = ((1 - F) - (1 - F)^n) / F, and c (1 - F) / F = 1 / (base / c + m) - c.
  const double entier =
      harmonique(bloc.base / c, bloc.longueur) - c * static_cast<double>(bloc.longueur);
  const auto e = static_cast<double>(n);
  double reste = 0;
  // Both factors of each term fall as m grows.
  for (std::uint64_t m = 1; m <= bloc.longueur; ++m) {
    const double F = bloc.base + c * static_cast<double>(m);
    const double t = c * std::pow(1 - F, e) / F;
    reste += t;
    if (t <= kNegligeable * reste) {
      break;
    }
  }
  return entier - reste;
}

double sommeMinimaEM(const Bloc& bloc, std::uint64_t n) {
  if (n <= 1) {
    return 0;
  }
  const double c = bloc.p;
  const double G1 = 1 - (bloc.base + c);
  const double GL = 1 - (bloc.base + c * static_cast<double>(bloc.longueur));
  // The integral of phi over [F1, FL]: each (1 - F)^i integrates to -(1 - F)^(i + 1) / (i + 1).
  double integrale = 0;
  double p1 = G1;
  double pL = GL;
  for (std::uint64_t i = 1; i < n; ++i) {
    p1 *= G1;
    pL *= GL;
    integrale += (p1 - pL) / static_cast<double>(i + 1);
  }
  const std::array<double, 6> D1 = deriveesPhi(G1, n);
  const std::array<double, 6> DL = deriveesPhi(GL, n);
  double s = integrale + c * (D1[0] + DL[0]) / 2;
  // The r-th derivative in m is c^(r + 1) (-1)^r D_r; the odd ones weigh in.
  for (std::size_t k = 0; 2 * k + 1 < D1.size(); ++k) {
    const std::size_t r = 2 * k + 1;
    s -= kEulerMaclaurin[k] * std::pow(c, static_cast<double>(r + 1)) * (DL[r] - D1[r]);
  }
  return s;
}

double harmonique(double beta, std::uint64_t longueur) {
  assert(beta >= 0);
  double s = 0;
  double x = beta + 1;
  std::uint64_t reste = longueur;
  for (; reste > 0 && x < 16; --reste, x += 1) {
    s += 1 / x;
  }
  if (reste == 0) {
    return s;
  }
  // The rest is psi(y) - psi(x), from the digamma function's expansion at both ends.
  const double y = x + static_cast<double>(reste);
  return s + std::log1p(static_cast<double>(reste) / x) - 0.5 / y + 0.5 / x - queueDigamma(y) +
         queueDigamma(x);
}

}  // namespace modele
