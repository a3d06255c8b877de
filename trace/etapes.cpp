#include "etapes.hpp"

#include <algorithm>
#include <numeric>
#include <utility>

#include "common/check.hpp"
#include "tris.hpp"

namespace {

// Writes down each step the hooks report. The hooks call it from noexcept code, where a failed
// allocation would end the program: the trace's bound on the array keeps its lists small.
class Enregistreur final : public sortbench::hooks::Observer {
 public:
  explicit Enregistreur(Trace& trace) : trace_(trace) {}

  void call(const long*, std::size_t first, std::size_t size) override {
    vivants_.push_back(static_cast<std::uint32_t>(trace_.appels.size()));
    trace_.appels.push_back({first, size, vivants_.size()});
    pas(Genre::call, vivants_.back());
  }
  void callReturn(const long*, std::size_t, std::size_t) override {
    pas(Genre::callReturn, vivants_.back());
    vivants_.pop_back();
  }

  void partitionStart(const long* A, std::size_t first, std::size_t size,
                      std::uint64_t depth) override {
    EtapePartition p;
    p.depth = depth;
    p.first = first;
    p.size = size;
    p.pivot = A[size - 1];
    p.debut = trace_.pas.size();
    trace_.partitions.push_back(std::move(p));
    pas(Genre::debut, partition_());
  }
  void pivotComparison(const long* A, std::size_t i, std::size_t j, bool notGreater) override {
    pas(Genre::comparaison, partition_(), i, j, A[j], notGreater);
  }
  void exchange(const long*, std::size_t i, std::size_t j) override {
    pas(Genre::exchange, partition_(), i, j);
  }
  void partition(const long* A, std::size_t first, std::size_t size, std::size_t middle,
                 std::uint64_t) override {
    EtapePartition& p = trace_.partitions.back();
    p.middle = middle;
    p.apres.assign(A + first, A + size);
    // The exchange made last moved the pivot.
    trace_.pas.back().oui = true;
    p.fin = trace_.pas.size();
    pas(Genre::fin, partition_());
  }

  void mergeStart(const long* A, std::size_t first, std::size_t middle, std::size_t size) override {
    EtapeFusion f;
    f.depth = vivants_.size();
    f.first = first;
    f.middle = middle;
    f.size = size;
    f.gauche.assign(A + first, A + middle);
    f.droite.assign(A + middle, A + size);
    f.debut = trace_.pas.size();
    trace_.fusions.push_back(std::move(f));
    pris_ = {0, 0};
    pas(Genre::debut, fusion_());
  }
  void take(bool gauche) override {
    EtapeFusion& f = trace_.fusions.back();
    const std::size_t k = gauche ? pris_.first++ : pris_.second++;
    const long valeur = gauche ? f.gauche[k] : f.droite[k];
    pas(Genre::take, fusion_(), k, f.first + f.cotes.size(), valeur, gauche);
    f.cotes += gauche ? 'L' : 'R';
  }
  void mergeEnd(const long* A, std::size_t first, std::size_t middle, std::size_t size) override {
    EtapeFusion& f = trace_.fusions.back();
    // The merge compared heads until one run was used up, then moved the other's rest: the
    // side that still had elements is the one whose count falls short.
    const bool gauche = pris_.first < middle - first;
    const char cote = gauche ? 'L' : 'R';
    const std::size_t k = gauche ? pris_.first : pris_.second;
    const std::size_t reste = (gauche ? middle - first : size - middle) - k;
    pas(Genre::reste, fusion_(), k, f.first + f.cotes.size(), static_cast<long>(reste), gauche);
    f.cotes.append(reste, cote);
    f.apres.assign(A + first, A + size);
    f.fin = trace_.pas.size();
    pas(Genre::fin, fusion_());
  }

  void keyStart(const long* A, std::size_t i) override {
    EtapeInsertion e;
    e.i = i;
    e.cle = A[i];
    e.debut = trace_.pas.size();
    trace_.insertions.push_back(std::move(e));
    pas(Genre::debut, insertion_(), i, i, A[i]);
  }
  void keyComparison(const long* A, std::size_t j, bool less) override {
    pas(Genre::comparaison, insertion_(), j, j, A[j], less);
  }
  void shift(const long* A, std::size_t j) override {
    pas(Genre::shift, insertion_(), j, j + 1, A[j]);
  }
  void insertion(const long* A, std::size_t i, std::size_t j) override {
    EtapeInsertion& e = trace_.insertions.back();
    e.j = j;
    e.apres.assign(A, A + i + 1);
    e.fin = trace_.pas.size();
    pas(Genre::fin, insertion_(), i, j, e.cle);
  }

 private:
  void pas(Genre genre, std::uint32_t indice, std::size_t i = 0, std::size_t j = 0, long valeur = 0,
           bool oui = false) {
    trace_.pas.push_back({genre, oui, indice, i, j, valeur});
  }
  std::uint32_t partition_() const {
    return static_cast<std::uint32_t>(trace_.partitions.size() - 1);
  }
  std::uint32_t fusion_() const { return static_cast<std::uint32_t>(trace_.fusions.size() - 1); }
  std::uint32_t insertion_() const {
    return static_cast<std::uint32_t>(trace_.insertions.size() - 1);
  }

  Trace& trace_;
  std::vector<std::uint32_t> vivants_;  // the calls live now, innermost last
  // The elements the merge under way has taken from L and from R.
  std::pair<std::size_t, std::size_t> pris_{0, 0};
};

// Runs tri's routine over A.
void trier(Sort tri, std::vector<long>& A) {
  switch (tri) {
    case Sort::quicksort:
      sortbench::triRapide(A.data(), A.size());
      break;
    case Sort::merge:
      sortbench::triFusion(A.data(), A.size());
      break;
    case Sort::insertion:
      sortbench::triInsertion(A.data(), A.size());
      break;
  }
}

// Sets the observer for as long as it lives, even when the sort throws.
class Observation {
 public:
  explicit Observation(sortbench::hooks::Observer& o) noexcept { sortbench::hooks::observer = &o; }
  ~Observation() { sortbench::hooks::observer = nullptr; }
  Observation(const Observation&) = delete;
  Observation& operator=(const Observation&) = delete;
};

}  // namespace

Trace tracer(Sort tri, std::vector<long> A) {
  Trace trace;
  trace.tri = tri;
  trace.avant = A;
  Enregistreur enregistreur(trace);
  instrumented::reset();
  {
    const Observation observation(enregistreur);
    trier(tri, A);
  }
  trace.quicksort = instrumented::counters.quicksort;
  trace.merge = instrumented::counters.merge;
  trace.insertion = instrumented::counters.insertion;
  std::vector<long> attendu = trace.avant;
  std::sort(attendu.begin(), attendu.end());
  common::checkSorted(common::sortName(tri), A.data(), attendu.data(), A.size());
  trace.apres = std::move(A);
  return trace;
}

std::vector<std::size_t> ordreRecursion(const Trace& trace) {
  std::vector<std::size_t> ordre(trace.partitions.size());
  std::iota(ordre.begin(), ordre.end(), std::size_t{0});
  // A range comes before the ranges inside it, and a left part before the right one.
  std::sort(ordre.begin(), ordre.end(), [&](std::size_t a, std::size_t b) {
    const EtapePartition& p = trace.partitions[a];
    const EtapePartition& q = trace.partitions[b];
    return p.first != q.first ? p.first < q.first : p.size > q.size;
  });
  return ordre;
}
