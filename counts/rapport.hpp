// A run's counts written out, each beside the model's figures for it, each figure of its kind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "phases.hpp"

// What a model figure is of the count it stands beside.
enum class Sorte { attendue, exacte, auPlus, auMoins };

struct Chiffre {
  Sorte sorte;
  double valeur;
};

// One count of one phase and its figures.
struct Ligne {
  const char* phase;
  const char* compte;
  std::uint64_t valeur;
  std::vector<Chiffre> chiffres;
};

// m's counts in the order they are written.
std::vector<Ligne> lignes(const Mesure& m);

// Writes m as a table of one row per figure, under a line that gives the seed: the ratio
// count / figure for expected and exact figures, within or outside for the bounds.
void ecrireTableau(const Mesure& m, std::FILE* out);

// Writes m as one JSON object: "seed", "size", "values", the counts under "phases", under
// "model" an object per count holding its figures by kind ("expected", "exact", "at_most",
// "at_least"), and under "ratio" count / figure for the expected and exact ones, null where
// the figure is 0.
void ecrireJson(const Mesure& m, std::FILE* out);
