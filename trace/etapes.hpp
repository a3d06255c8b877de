// One sort of a small array through the counting routines, with every step they report written
// down: what sortbench-trace shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/draws.hpp"
#include "counters.hpp"

using common::Sort;

// One call of sousTriRapide or sousTriFusion over [first, size).
struct Call {
  std::size_t first = 0;
  std::size_t size = 0;
  std::uint64_t pile = 0;  // the calls live with it, itself included: 1 for the whole array
};

// One call of partition over [first, size), which put the pivot at middle.
struct EtapePartition {
  std::uint64_t depth = 0;  // in the plain recursion, 1 for the whole array
  std::size_t first = 0;
  std::size_t size = 0;
  long pivot = 0;
  std::size_t middle = 0;
  std::vector<long> apres;  // [first, size) after it
  std::size_t debut = 0;    // its steps in Trace::pas: [debut, fin]
  std::size_t fin = 0;
};

// One call of fusion of the runs [first, middle) and [middle, size).
struct EtapeFusion {
  std::uint64_t depth = 0;  // in the recursion, 1 for the whole array
  std::size_t first = 0;
  std::size_t middle = 0;
  std::size_t size = 0;
  std::vector<long> gauche;  // the runs, as the merge found them and copied them to its buffers
  std::vector<long> droite;
  std::string cotes;        // 'L' or 'R' for each element written, in order
  std::vector<long> apres;  // [first, size) after it
  std::size_t debut = 0;
  std::size_t fin = 0;
};

// One key of triInsertion, taken from i and put at j after shifting [j, i) one place right.
struct EtapeInsertion {
  std::size_t i = 0;
  std::size_t j = 0;
  long cle = 0;
  std::vector<long> apres;  // [0, i + 1) after it: the key at j, the elements shifted after it
  std::size_t debut = 0;
  std::size_t fin = 0;
};

// What one step does; i, j, valeur and oui mean what each kind says.
enum class Genre : std::uint8_t {
  call,         // the call appels[indice] begins
  callReturn,   // and returns
  debut,        // the partition, merge or key [indice] begins
  comparaison,  // quicksort: A[j], valeur, with the pivot, A[i] the next place for an element
                // not greater, oui if A[j] <= pivot; insertion: the key with A[j], valeur, oui
                // if key < A[j]
  exchange,     // A[i] and A[j] exchanged; oui for the partition's last, the pivot's own
  take,         // the head [i] of the run L (oui) or R, valeur, written to A[j]
  reste,        // the run L (oui) or R from its [i] on, valeur elements, copied to A[j]...
  shift,        // A[i], valeur, moved to j == i + 1
  fin,          // the partition, merge or key [indice] ends
};

struct Pas {
  Genre genre = Genre::call;
  bool oui = false;
  std::uint32_t indice = 0;  // into Trace::appels, or partitions, fusions or insertions
  std::size_t i = 0;
  std::size_t j = 0;
  long valeur = 0;
};

// A sort, step by step, every list in the order the routines made it.
struct Trace {
  Sort tri = Sort::quicksort;
  std::vector<long> avant;
  std::vector<long> apres;
  std::vector<Call> appels;
  std::vector<EtapePartition> partitions;
  std::vector<EtapeFusion> fusions;
  std::vector<EtapeInsertion> insertions;
  std::vector<Pas> pas;
  // The sort's counts, as sortbench-counts counts them.
  instrumented::QuicksortCounts quicksort;
  instrumented::MergeCounts merge;
  instrumented::InsertionCounts insertion;
};

// Sorts A with tri's routine from fresh counts, writing down each step; throws common::CheckError
// (verification.hpp) when the result is not A's elements in ascending order, std::bad_alloc when a
// merge buffer cannot be had. Meant for small arrays: every step is kept, and every call keeps a
// copy of the range it leaves.
Trace tracer(Sort tri, std::vector<long> A);

// The partitions in the order of the plain recursion: each range, then its left part, then its
// right part. The library makes the same partitions, finishing the smaller part first.
std::vector<std::size_t> ordreRecursion(const Trace& trace);
