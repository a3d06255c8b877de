// The merge and insertion sorts' figures, expected over independent draws from one law.
#include <map>

#include "modele.hpp"

namespace modele {

namespace {

// The expected comparisons of run heads in a merge of n1 and n2 draws. The right run's
// elements above the left run's last one are written after the left run is used up; the left
// run's elements from the right run's last one up, after the right run is, since ties go right.
// The merge compares at every other step.
double comparaisonsAttendues(std::uint64_t n1, std::uint64_t n2, const Loi& loi) {
  const auto d = [](std::uint64_t x) { return static_cast<double>(x); };
  const double queue = d(n2) * loi.puissancesStrictes(n1) + d(n1) * loi.puissances(n2);
  return d(n1 + n2) - queue;
}

// The figures of a range of n elements, memoised by length: the split, and so the whole tree
// below, depends on the length alone, and a tree of n elements holds about 2 log2 n lengths.
Fusion arbre(std::size_t n, const Loi& loi, std::map<std::size_t, Fusion>& connus) {
  if (n < 2) {
    return Fusion{};
  }
  if (const auto found = connus.find(n); found != connus.end()) {
    return found->second;
  }
  // sousTriFusion's split: the right run is the longer one when n is odd.
  const std::size_t n1 = n / 2;
  const std::size_t n2 = n - n1;
  const Fusion gauche = arbre(n1, loi, connus);
  const Fusion droite = arbre(n2, loi, connus);
  Fusion m;
  m.comparisons = gauche.comparisons + droite.comparisons + comparaisonsAttendues(n1, n2, loi);
  m.comparisonsLow = gauche.comparisonsLow + droite.comparisonsLow + n1;
  m.comparisonsHigh = gauche.comparisonsHigh + droite.comparisonsHigh + n - 1;
  m.merges = gauche.merges + droite.merges + 1;
  m.allocations = gauche.allocations + droite.allocations + 2;
  m.copies = gauche.copies + droite.copies + n;
  connus.emplace(n, m);
  return m;
}

}  // namespace

Fusion fusion(std::size_t n, const Loi& loi) {
  std::map<std::size_t, Fusion> connus;
  return arbre(n, loi, connus);
}

Insertion insertion(std::size_t n, const Loi& loi) {
  Insertion m;
  if (n < 2) {
    return m;
  }
  const auto d = static_cast<double>(n);
  // Each pair in the wrong order is shifted once: half the unequal pairs, on average.
  m.shifts = d * (d - 1) / 2 * (1 - loi.coincidence()) / 2;
  // Each key stops at an element not greater, one comparison past its shifts, unless it ran
  // past index 0, being below everything before it.
  m.comparisons = m.shifts + (d - 1) - loi.minimaStricts(n);
  return m;
}

}  // namespace modele
