#include "modele.hpp"

#include <algorithm>
#include <bit>
#include <cassert>
#include <map>

namespace modele {

namespace {

// Adds the figures of one run of k >= 1 equal elements.
void ajouterValeur(Rapide& m, std::uint64_t k) noexcept {
  assert(k >= 1);
  m.comparisons += k * (k - 1) / 2;
  m.exchanges += k * (k - 1) / 2 + (k - 1);
  m.partitions += k - 1;
  m.partitionDepth = std::max(m.partitionDepth, k - 1);
}

// The figures of a range of n elements, memoised by length: the split, and so the whole tree
// below, depends on the length alone, and a tree of n elements holds about 2 log2 n lengths.
Fusion arbre(std::size_t n, std::map<std::size_t, Fusion>& connus) {
  if (n < 2) {
    return Fusion{};
  }
  if (const auto found = connus.find(n); found != connus.end()) {
    return found->second;
  }
  // sousTriFusion's split: the right run is the longer one when n is odd.
  const std::size_t n1 = n / 2;
  const std::size_t n2 = n - n1;
  const Fusion gauche = arbre(n1, connus);
  const Fusion droite = arbre(n2, connus);
  Fusion m;
  m.comparisonsLow = gauche.comparisonsLow + droite.comparisonsLow + n1;
  m.comparisonsHigh = gauche.comparisonsHigh + droite.comparisonsHigh + n - 1;
  m.merges = gauche.merges + droite.merges + 1;
  m.allocations = gauche.allocations + droite.allocations + 2;
  m.copies = gauche.copies + droite.copies + n;
  connus.emplace(n, m);
  return m;
}

}  // namespace

Rapide rapide(const long* trie, std::size_t n) noexcept {
  assert(std::is_sorted(trie, trie + n));
  Rapide m;
  for (std::size_t debut = 0; debut < n;) {
    std::size_t fin = debut + 1;
    while (fin < n && trie[fin] == trie[debut]) {
      ++fin;
    }
    ajouterValeur(m, fin - debut);
    debut = fin;
  }
  m.stackDepth = pileMax(n);
  return m;
}

std::uint64_t pileMax(std::size_t n) noexcept {
  return n == 0 ? 1 : static_cast<std::uint64_t>(std::bit_width(n));
}

Fusion fusion(std::size_t n) {
  std::map<std::size_t, Fusion> connus;
  return arbre(n, connus);
}

}  // namespace modele
