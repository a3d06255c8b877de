#include "phases.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tas.hpp"
#include "tris.hpp"
#include "utils.hpp"

namespace {

// Returns a phase's array of n fresh random elements, as the program fills it.
Tableau remplir(std::size_t n, long values) {
  Tableau T = allouer(n);
  listeAlea(T.get(), n, values);
  return T;
}

// Returns [0, n) of T in ascending order, by a sort that counts nothing.
Tableau trier(const long* T, std::size_t n) {
  Tableau copie = allouer(n);
  std::copy(T, T + n, copie.get());
  std::sort(copie.get(), copie.get() + n);
  return copie;
}

// Runs one sorting phase as the program does, from fresh counts: fills its array, sorts it with
// sort and checks the result. Returns the draws in ascending order.
Tableau phaseDeTri(const char* phase, void (*sort)(long*, std::size_t), std::size_t size,
                   long values) {
  Tableau T = remplir(size, values);
  Tableau trie = trier(T.get(), size);
  comptage::remettreAZero();
  sort(T.get(), size);
  verifier(phase, T.get(), trie.get(), size);
  return trie;
}

}  // namespace

void verifier(const char* phase, const long* T, const long* attendu, std::size_t n) {
  if (!std::is_sorted(T, T + n)) {
    throw ErreurVerification(std::string(phase) + " left its array out of order");
  }
  if (!std::equal(T, T + n, attendu)) {
    throw ErreurVerification(std::string(phase) + " changed the values it was given");
  }
}

Mesure mesurer(unsigned seed, std::size_t size, long values, bool insertion) {
  Mesure m;
  m.seed = seed;
  m.size = size;
  m.values = values;
  m.insertion = insertion;
  const modele::Loi loi(static_cast<std::uint64_t>(values));
  std::srand(seed);
  {
    comptage::remettreAZero();
    const Tableau triIns = remplir(size, values);
    m.tires = comptage::compteurs.tires;
    // The phase itself sorts nothing; the sort comes after its fill, and draws nothing.
    if (insertion) {
      const Tableau trie = trier(triIns.get(), size);
      comptage::remettreAZero();
      triInsertion(triIns.get(), size);
      verifier("insertion sort", triIns.get(), trie.get(), size);
      m.compteInsertion = comptage::compteurs.insertion;
      m.modeleInsertion = modele::insertion(size, loi);
    }
  }
  {
    const Tableau trie = phaseDeTri("quicksort", triRapide, size, values);
    m.rapide = comptage::compteurs.rapide;
    m.modeleRapide = modele::rapide(trie.get(), size);
  }
  phaseDeTri("merge sort", triFusion, size, values);
  m.fusion = comptage::compteurs.fusion;
  m.modeleFusion = modele::fusion(size, loi);
  return m;
}
