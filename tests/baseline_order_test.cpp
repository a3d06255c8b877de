// The baseline's plain sorts make the library's comparisons, not merely its results: the same
// pairs of elements compared in the same order in every merge, and the same partitions, each
// comparing the same elements with its pivot in the same order. Equal elements look alike in a
// sorted array; a merge that took equal heads from the left would show here alone.
//
// The baseline runs over elements that write down each comparison made of them; the library,
// built with its hooks, tells an observer each exchange, partition, merge and the side each
// merge comparison took, from which the elements it compared are worked out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "../bench/baseline_tris.hpp"
#include "counters.hpp"
#include "shapes.hpp"
#include "tris.hpp"

namespace {

// One comparison: the elements on its left and right, by their index in the input, and whether
// it held.
using Comparaison = std::tuple<std::size_t, std::size_t, bool>;
using Comparaisons = std::vector<Comparaison>;

// A long that writes each comparison made of it into the journal.
struct Suivi {
  long valeur;
  std::size_t id;
  static Comparaisons* journal;

  friend bool operator<(const Suivi& a, const Suivi& b) {
    journal->emplace_back(a.id, b.id, a.valeur < b.valeur);
    return a.valeur < b.valeur;
  }
  friend bool operator<=(const Suivi& a, const Suivi& b) {
    journal->emplace_back(a.id, b.id, a.valeur <= b.valeur);
    return a.valeur <= b.valeur;
  }
};
static_assert(std::is_trivially_copyable_v<Suivi>, "the baseline's merge copies with malloc");

Comparaisons* Suivi::journal = nullptr;

// The comparisons that sort makes of input, in order.
Comparaisons journalDe(void (*sort)(Suivi*, std::size_t), const std::vector<long>& input) {
  Comparaisons journal;
  Suivi::journal = &journal;
  std::vector<Suivi> w;
  for (std::size_t k = 0; k < input.size(); ++k) {
    w.push_back({input[k], k});
  }
  sort(w.data(), w.size());
  Suivi::journal = nullptr;
  return journal;
}

// Follows the library's sort on the indexes of its input: which element each place holds, and
// so which two each comparison of the sort reported took.
class Suiveur : public sortbench::hooks::Observer {
 public:
  explicit Suiveur(const std::vector<long>& input) : valeurs_(input), ids_(input.size()) {
    for (std::size_t k = 0; k < ids_.size(); ++k) {
      ids_[k] = k;
    }
  }

  // Every merge's comparisons, in the order made.
  Comparaisons fusions;
  // Each partition's comparisons with its pivot, a partition after another in the library's
  // order.
  std::vector<Comparaisons> partitions;

  // The exchanges are applied once their partition is done, so that until then ids_ holds the
  // range as the partition found it: each element was compared with the pivot before any
  // exchange moved it.
  void exchange(const long*, std::size_t i, std::size_t j) override {
    exchanges_.emplace_back(i, j);
  }
  void partition(const long*, std::size_t first, std::size_t size, std::size_t,
                 std::uint64_t) override {
    const std::size_t pivot = ids_[size - 1];
    Comparaisons c;
    for (std::size_t j = first; j + 1 < size; ++j) {
      c.emplace_back(ids_[j], pivot, valeurs_[ids_[j]] <= valeurs_[pivot]);
    }
    partitions.push_back(std::move(c));
    for (const auto& [i, j] : exchanges_) {
      std::swap(ids_[i], ids_[j]);
    }
    exchanges_.clear();
  }

  void mergeStart(const long*, std::size_t first, std::size_t middle, std::size_t size) override {
    first_ = first;
    gauche_.assign(ids_.begin() + static_cast<std::ptrdiff_t>(first),
                   ids_.begin() + static_cast<std::ptrdiff_t>(middle));
    droite_.assign(ids_.begin() + static_cast<std::ptrdiff_t>(middle),
                   ids_.begin() + static_cast<std::ptrdiff_t>(size));
    g_ = 0;
    d_ = 0;
    taken_.clear();
  }
  void take(bool gauche) override {
    fusions.emplace_back(gauche_[g_], droite_[d_], gauche);
    taken_.push_back(gauche ? gauche_[g_++] : droite_[d_++]);
  }
  void mergeEnd(const long*, std::size_t, std::size_t, std::size_t) override {
    taken_.insert(taken_.end(), gauche_.begin() + static_cast<std::ptrdiff_t>(g_), gauche_.end());
    taken_.insert(taken_.end(), droite_.begin() + static_cast<std::ptrdiff_t>(d_), droite_.end());
    std::copy(taken_.begin(), taken_.end(), ids_.begin() + static_cast<std::ptrdiff_t>(first_));
  }

 private:
  std::vector<long> valeurs_;
  std::vector<std::size_t> ids_;
  std::vector<std::pair<std::size_t, std::size_t>> exchanges_;
  std::size_t first_ = 0;
  std::vector<std::size_t> gauche_;
  std::vector<std::size_t> droite_;
  std::size_t g_ = 0;
  std::size_t d_ = 0;
  std::vector<std::size_t> taken_;
};

// The observer set for a test, and taken away after it.
class Order : public ::testing::TestWithParam<Shape> {
 protected:
  void TearDown() override { sortbench::hooks::observer = nullptr; }

  std::vector<long> input() const { return GetParam().make(GetParam().n); }

  // Has suiveur follow the library's sort of input.
  static void suivre(void (*sort)(long*, std::size_t), const std::vector<long>& input,
                     Suiveur& suiveur) {
    sortbench::hooks::observer = &suiveur;
    std::vector<long> v = input;
    sort(v.data(), v.size());
    sortbench::hooks::observer = nullptr;
  }
};

TEST_P(Order, BaselineMergeSortComparesAsTheLibrarys) {
  const std::vector<long> v = input();
  Suiveur library(v);
  suivre(sortbench::triFusion, v, library);
  const Comparaisons baseline = journalDe(bench::baseline::plain::triFusion<Suivi>, v);
  ASSERT_EQ(baseline.size(), library.fusions.size());
  EXPECT_EQ(baseline, library.fusions);
}

// The library finishes the smaller part of each partition first and the baseline the left one,
// so the partitions come in another order: the same ones, each the same.
TEST_P(Order, BaselineQuicksortMakesTheLibrarysPartitions) {
  const std::vector<long> v = input();
  Suiveur suiveur(v);
  suivre(sortbench::triRapide, v, suiveur);
  std::vector<Comparaisons> library = suiveur.partitions;
  const Comparaisons journal = journalDe(bench::baseline::plain::triRapide<Suivi>, v);
  // A partition compares with one pivot throughout, and no element is a pivot twice.
  std::vector<Comparaisons> baseline;
  for (const Comparaison& c : journal) {
    if (baseline.empty() || std::get<1>(c) != std::get<1>(baseline.back().back())) {
      baseline.emplace_back();
    }
    baseline.back().push_back(c);
  }
  // Partitions of two elements or more compare; the library reports those only.
  std::erase_if(library, [](const Comparaisons& c) { return c.empty(); });
  std::sort(library.begin(), library.end());
  std::sort(baseline.begin(), baseline.end());
  ASSERT_EQ(baseline.size(), library.size());
  EXPECT_EQ(baseline, library);
}

// The shared shapes, all small enough for the bookkeeping and the baseline's plain recursion,
// and more ties.
std::vector<Shape> orderShapes() {
  std::vector<Shape> out = shapes();
  out.push_back({"Worked", 6, [](std::size_t) { return std::vector<long>{5, 3, 8, 3, 1, 3}; }});
  out.push_back({"EqualHeads", 6, [](std::size_t) { return std::vector<long>{1, 3, 3, 2, 3, 4}; }});
  out.push_back({"FewValues", 700, [](std::size_t n) { return uniform(n, 0, 3); }});
  out.push_back({"ManyValues", 700, [](std::size_t n) { return uniform(n, -100000, 100000); }});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Shapes, Order, ::testing::ValuesIn(orderShapes()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
