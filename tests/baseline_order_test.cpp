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

#include <sortbench/tris.hpp>

#include "../bench/baseline_sorts.hpp"
#include "counters.hpp"
#include "shapes.hpp"

namespace {

// One comparison: the elements on its left and right, by their index in the input, and whether
// it held.
using Comparison = std::tuple<std::size_t, std::size_t, bool>;
using Comparisons = std::vector<Comparison>;

// A long that writes each comparison made of it into the journal.
struct Traced {
  long value;
  std::size_t id;
  static Comparisons* journal;

  friend bool operator<(const Traced& a, const Traced& b) {
    journal->emplace_back(a.id, b.id, a.value < b.value);
    return a.value < b.value;
  }
  friend bool operator<=(const Traced& a, const Traced& b) {
    journal->emplace_back(a.id, b.id, a.value <= b.value);
    return a.value <= b.value;
  }
};
static_assert(std::is_trivially_copyable_v<Traced>, "the baseline's merge copies with malloc");

Comparisons* Traced::journal = nullptr;

// The comparisons that sort makes of input, in order.
Comparisons comparisonsOf(void (*sort)(Traced*, std::size_t), const std::vector<long>& input) {
  Comparisons journal;
  Traced::journal = &journal;
  std::vector<Traced> w;
  for (std::size_t k = 0; k < input.size(); ++k) {
    w.push_back({input[k], k});
  }
  sort(w.data(), w.size());
  Traced::journal = nullptr;
  return journal;
}

// Follows the library's sort on the indexes of its input: which element each place holds, and
// so which two each comparison of the sort reported took.
class Follower : public sortbench::hooks::Observer {
 public:
  explicit Follower(const std::vector<long>& input) : values_(input), ids_(input.size()) {
    for (std::size_t k = 0; k < ids_.size(); ++k) {
      ids_[k] = k;
    }
  }

  // Every merge's comparisons, in the order made.
  Comparisons merges;
  // Each partition's comparisons with its pivot, a partition after another in the library's
  // order.
  std::vector<Comparisons> partitions;

  // The exchanges are applied once their partition is done, so that until then ids_ holds the
  // range as the partition found it: each element was compared with the pivot before any
  // exchange moved it.
  void exchange(const long*, std::size_t i, std::size_t j) override {
    exchanges_.emplace_back(i, j);
  }
  void partition(const long*, std::size_t first, std::size_t size, std::size_t,
                 std::uint64_t) override {
    const std::size_t pivot = ids_[size - 1];
    Comparisons c;
    for (std::size_t j = first; j + 1 < size; ++j) {
      c.emplace_back(ids_[j], pivot, values_[ids_[j]] <= values_[pivot]);
    }
    partitions.push_back(std::move(c));
    for (const auto& [i, j] : exchanges_) {
      std::swap(ids_[i], ids_[j]);
    }
    exchanges_.clear();
  }

  void mergeStart(const long*, std::size_t first, std::size_t middle, std::size_t size) override {
    first_ = first;
    left_.assign(ids_.begin() + static_cast<std::ptrdiff_t>(first),
                 ids_.begin() + static_cast<std::ptrdiff_t>(middle));
    right_.assign(ids_.begin() + static_cast<std::ptrdiff_t>(middle),
                  ids_.begin() + static_cast<std::ptrdiff_t>(size));
    l_ = 0;
    r_ = 0;
    taken_.clear();
  }
  void take(bool tookLeft) override {
    merges.emplace_back(left_[l_], right_[r_], tookLeft);
    taken_.push_back(tookLeft ? left_[l_++] : right_[r_++]);
  }
  void mergeEnd(const long*, std::size_t, std::size_t, std::size_t) override {
    taken_.insert(taken_.end(), left_.begin() + static_cast<std::ptrdiff_t>(l_), left_.end());
    taken_.insert(taken_.end(), right_.begin() + static_cast<std::ptrdiff_t>(r_), right_.end());
    std::copy(taken_.begin(), taken_.end(), ids_.begin() + static_cast<std::ptrdiff_t>(first_));
  }

 private:
  std::vector<long> values_;
  std::vector<std::size_t> ids_;
  std::vector<std::pair<std::size_t, std::size_t>> exchanges_;
  std::size_t first_ = 0;
  std::vector<std::size_t> left_;
  std::vector<std::size_t> right_;
  std::size_t l_ = 0;
  std::size_t r_ = 0;
  std::vector<std::size_t> taken_;
};

// The observer set for a test, and taken away after it.
class Order : public ::testing::TestWithParam<Shape> {
 protected:
  void TearDown() override { sortbench::hooks::observer = nullptr; }

  std::vector<long> input() const { return GetParam().make(GetParam().n); }

  // Has follower follow the library's sort of input.
  static void follow(void (*sort)(long*, std::size_t), const std::vector<long>& input,
                     Follower& follower) {
    sortbench::hooks::observer = &follower;
    std::vector<long> v = input;
    sort(v.data(), v.size());
    sortbench::hooks::observer = nullptr;
  }
};

TEST_P(Order, BaselineMergeSortComparesAsTheLibrarys) {
  const std::vector<long> v = input();
  Follower library(v);
  follow(sortbench::triFusion, v, library);
  const Comparisons baseline = comparisonsOf(bench::baseline::plain::triFusion<Traced>, v);
  ASSERT_EQ(baseline.size(), library.merges.size());
  EXPECT_EQ(baseline, library.merges);
}

// The library finishes the smaller part of each partition first and the baseline the left one,
// so the partitions come in another order: the same ones, each the same.
TEST_P(Order, BaselineQuicksortMakesTheLibrarysPartitions) {
  const std::vector<long> v = input();
  Follower follower(v);
  follow(sortbench::triRapide, v, follower);
  std::vector<Comparisons> library = follower.partitions;
  const Comparisons journal = comparisonsOf(bench::baseline::plain::triRapide<Traced>, v);
  // A partition compares with one pivot throughout, and no element is a pivot twice.
  std::vector<Comparisons> baseline;
  for (const Comparison& c : journal) {
    if (baseline.empty() || std::get<1>(c) != std::get<1>(baseline.back().back())) {
      baseline.emplace_back();
    }
    baseline.back().push_back(c);
  }
  // Partitions of two elements or more compare; the library reports those only.
  std::erase_if(library, [](const Comparisons& c) { return c.empty(); });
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
