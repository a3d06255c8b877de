// The benchmark's three phases, run with the counting routines, and their counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "compteurs.hpp"
#include "modele.hpp"

// What one run counted, beside the model's figures for the data it drew.
struct Mesure {
  unsigned seed = 0;
  std::size_t size = 0;
  long values = 0;
  std::uint64_t tires = 0;  // the insertion phase's draws
  bool insertion = false;   // whether triInsertion sorted the insertion phase's array
  comptage::CompteInsertion compteInsertion;
  modele::Insertion modeleInsertion;
  comptage::CompteRapide rapide;
  modele::Rapide modeleRapide;
  comptage::CompteFusion fusion;
  modele::Fusion modeleFusion;
};

// A sort whose result is not its input in ascending order; what() says which and how.
class ErreurVerification : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ErreurVerification, naming phase, unless [0, n) of T equals [0, n) of attendu, the
// sort's input in ascending order.
void verifier(const char* phase, const long* T, const long* attendu, std::size_t n);

// Seeds rand() with seed and runs the insertion, quicksort and merge phases as the program
// does, on size elements of values values each, in [1, RAND_MAX + 1]; with insertion, also
// sorts the insertion phase's array with triInsertion after its fill. Throws std::bad_alloc
// when an array cannot be had, and ErreurVerification when a sort's result is wrong.
Mesure mesurer(unsigned seed, std::size_t size, long values, bool insertion = false);
