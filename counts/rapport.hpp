// A run's counts written out, each beside the model's figure and the ratio count / figure.
#pragma once

#include <cstdio>

#include "phases.hpp"

// Writes m as a table of one row per count, under a line that gives the seed.
void ecrireTableau(const Mesure& m, std::FILE* out);

// Writes m as one JSON object: "seed", "size", "values", the counts under "phases", the
// figures under "model" and the ratios under "ratio", null where the figure is 0.
void ecrireJson(const Mesure& m, std::FILE* out);
