// One sort of a small array through the counting routines, with every step they report written
// down: what sortbench-trace shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compteurs.hpp"
#include "tirages.hpp"

using tirages::Tri;

// One exchange of partition, of A[i] and A[j].
struct Echange {
  std::size_t i = 0;
  std::size_t j = 0;
};

// One call of partition over [first, size), which put the pivot at middle.
struct EtapePartition {
  std::uint64_t profondeur = 0;  // in the plain recursion, 1 for the whole array
  std::size_t first = 0;
  std::size_t size = 0;
  std::size_t middle = 0;
  std::vector<Echange> echanges;  // in the order made; the last one moves the pivot
  std::vector<long> apres;        // [first, size) after it
};

// One call of fusion of the runs [first, middle) and [middle, size).
struct EtapeFusion {
  std::uint64_t profondeur = 0;  // in the recursion, 1 for the whole array
  std::size_t first = 0;
  std::size_t middle = 0;
  std::size_t size = 0;
  std::vector<long> gauche;  // the runs, as the merge found them
  std::vector<long> droite;
  std::string cotes;        // 'L' or 'R' for each element written, in order
  std::vector<long> apres;  // [first, size) after it
};

// One key of triInsertion, taken from i and put at j after shifting [j, i) one place right.
struct EtapeInsertion {
  std::size_t i = 0;
  std::size_t j = 0;
  std::vector<long> apres;  // [0, i + 1) after it: the key at j, the elements shifted after it
};

// A sort, step by step. The partitions are in the order of the plain recursion (each range,
// then its left part, then its right part), which makes the very partitions the library makes
// in another order; the merges and the keys in the order made.
struct Trace {
  Tri tri = Tri::rapide;
  std::vector<long> avant;
  std::vector<long> apres;
  std::vector<EtapePartition> partitions;
  std::vector<EtapeFusion> fusions;
  std::vector<EtapeInsertion> insertions;
  // The sort's counts, as sortbench-counts counts them.
  sortbench::comptage::CompteRapide rapide;
  sortbench::comptage::CompteFusion fusion;
  sortbench::comptage::CompteInsertion insertion;
};

// Sorts A with tri's routine from fresh counts, writing down each step; throws ErreurVerification
// (verification.hpp) when the result is not A's elements in ascending order, std::bad_alloc when a
// merge buffer cannot be had. Meant for small arrays: every step keeps a copy of the range it
// leaves.
Trace tracer(Tri tri, std::vector<long> A);
