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

// Throws unless [0, n) of T equals [0, n) of attendu, the phase's draws in ascending order.
void verifier(const char* phase, const long* T, const long* attendu, std::size_t n) {
  if (!std::is_sorted(T, T + n)) {
    throw ErreurVerification(std::string(phase) + " left its array out of order");
  }
  if (!std::equal(T, T + n, attendu)) {
    throw ErreurVerification(std::string(phase) + " changed the values it was given");
  }
}

}  // namespace

Mesure mesurer(unsigned seed, std::size_t size, long values) {
  Mesure m;
  m.seed = seed;
  m.size = size;
  m.values = values;
  std::srand(seed);
  {
    comptage::remettreAZero();
    const Tableau triIns = remplir(size, values);
    m.tires = comptage::compteurs.tires;
  }
  {
    Tableau triRap = remplir(size, values);
    const Tableau trie = trier(triRap.get(), size);
    comptage::remettreAZero();
    triRapide(triRap.get(), size);
    m.rapide = comptage::compteurs.rapide;
    verifier("quicksort", triRap.get(), trie.get(), size);
    m.modeleRapide = modele::rapide(trie.get(), size);
  }
  {
    Tableau triFus = remplir(size, values);
    const Tableau trie = trier(triFus.get(), size);
    comptage::remettreAZero();
    triFusion(triFus.get(), size);
    m.fusion = comptage::compteurs.fusion;
    verifier("merge sort", triFus.get(), trie.get(), size);
    m.modeleFusion = modele::fusion(size);
  }
  return m;
}
