#include "etapes.hpp"

#include <algorithm>
#include <utility>

#include "tris.hpp"
#include "verification.hpp"

namespace {

// The depth of the merge of [first, size) under the whole array [0, n): the halvings that lead
// to that range, plus one.
std::uint64_t profondeurFusion(std::size_t n, std::size_t first, std::size_t size) {
  std::uint64_t profondeur = 1;
  std::size_t lo = 0;
  std::size_t hi = n;
  // Every range a merge is made on is one of the halvings, so the walk ends on it.
  while (lo != first || hi != size) {
    const std::size_t middle = lo + (hi - lo) / 2;
    if (size <= middle) {
      hi = middle;
    } else {
      lo = middle;
    }
    ++profondeur;
  }
  return profondeur;
}

// Writes down each step the hooks report. The hooks call it from noexcept code, where a failed
// allocation would end the program: the trace's bound on the array keeps its copies small.
class Enregistreur final : public sortbench::comptage::Observateur {
 public:
  Enregistreur(Trace& trace, std::size_t n) : trace_(trace), n_(n) {}

  void echange(const long*, std::size_t i, std::size_t j) override { echanges_.push_back({i, j}); }
  void partition(const long* A, std::size_t first, std::size_t size, std::size_t middle,
                 std::uint64_t profondeur) override {
    trace_.partitions.push_back(
        {profondeur, first, size, middle, std::move(echanges_), {A + first, A + size}});
    echanges_.clear();
  }
  void debutFusion(const long* A, std::size_t first, std::size_t middle,
                   std::size_t size) override {
    fusion_ = EtapeFusion{};
    fusion_.profondeur = profondeurFusion(n_, first, size);
    fusion_.first = first;
    fusion_.middle = middle;
    fusion_.size = size;
    fusion_.gauche.assign(A + first, A + middle);
    fusion_.droite.assign(A + middle, A + size);
  }
  void prise(bool gauche) override { fusion_.cotes += gauche ? 'L' : 'R'; }
  void finFusion(const long* A, std::size_t first, std::size_t middle, std::size_t size) override {
    // The merge compared heads until one run was used up, then moved the other's rest: the
    // side that still had elements is the one whose count falls short.
    const auto pris =
        static_cast<std::size_t>(std::count(fusion_.cotes.begin(), fusion_.cotes.end(), 'L'));
    if (pris == middle - first) {
      fusion_.cotes.append(size - first - fusion_.cotes.size(), 'R');
    } else {
      fusion_.cotes.append(middle - first - pris, 'L');
    }
    fusion_.apres.assign(A + first, A + size);
    trace_.fusions.push_back(std::move(fusion_));
  }
  void insertion(const long* A, std::size_t i, std::size_t j) override {
    trace_.insertions.push_back({i, j, {A, A + i + 1}});
  }

 private:
  Trace& trace_;
  std::size_t n_;
  std::vector<Echange> echanges_;  // those of the partition under way
  EtapeFusion fusion_;             // the merge under way
};

// Runs tri's routine over A.
void trier(Tri tri, std::vector<long>& A) {
  switch (tri) {
    case Tri::rapide:
      sortbench::triRapide(A.data(), A.size());
      break;
    case Tri::fusion:
      sortbench::triFusion(A.data(), A.size());
      break;
    case Tri::insertion:
      sortbench::triInsertion(A.data(), A.size());
      break;
  }
}

// Sets the observer for as long as it lives, even when the sort throws.
class Observation {
 public:
  explicit Observation(sortbench::comptage::Observateur& o) noexcept {
    sortbench::comptage::observateur = &o;
  }
  ~Observation() { sortbench::comptage::observateur = nullptr; }
  Observation(const Observation&) = delete;
  Observation& operator=(const Observation&) = delete;
};

}  // namespace

Trace tracer(Tri tri, std::vector<long> A) {
  Trace trace;
  trace.tri = tri;
  trace.avant = A;
  Enregistreur enregistreur(trace, A.size());
  sortbench::comptage::remettreAZero();
  {
    const Observation observation(enregistreur);
    trier(tri, A);
  }
  trace.rapide = sortbench::comptage::compteurs.rapide;
  trace.fusion = sortbench::comptage::compteurs.fusion;
  trace.insertion = sortbench::comptage::compteurs.insertion;
  // A range comes before the ranges inside it, and a left part before the right one.
  std::sort(trace.partitions.begin(), trace.partitions.end(),
            [](const EtapePartition& a, const EtapePartition& b) {
              return a.first != b.first ? a.first < b.first : a.size > b.size;
            });
  std::vector<long> attendu = trace.avant;
  std::sort(attendu.begin(), attendu.end());
  verifier(tirages::nomTri(tri), A.data(), attendu.data(), A.size());
  trace.apres = std::move(A);
  return trace;
}
