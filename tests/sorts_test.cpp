// Every sort against std::sort, over a table of input shapes, on whole arrays and on ranges
// inside guard elements that must stay untouched.
#include <gtest/gtest.h>
#include <pthread.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "shapes.hpp"
#include "tris.hpp"

namespace {

// cppcheck does not follow members read through GetParam().
struct Sorter {
  std::string name;
  // cppcheck-suppress unusedStructMember
  void (*whole)(long* A, std::size_t n);
  // cppcheck-suppress unusedStructMember
  void (*range)(long* A, std::size_t first, std::size_t size);
};

void PrintTo(const Sorter& s, std::ostream* os) { *os << s.name; }

const Sorter kSorters[] = {
    {"Rapide", triRapide, sousTriRapide},
    {"Fusion", triFusion, sousTriFusion},
    {"Insertion", triInsertion,
     [](long* A, std::size_t first, std::size_t size) { triInsertion(A + first, size - first); }},
};

constexpr std::size_t kGuards = 8;
constexpr long kGuard = 0x5EEDF00D;

// The shape's data with kGuards sentinels on each side.
class SortTest : public ::testing::TestWithParam<std::tuple<Sorter, Shape>> {
 protected:
  void SetUp() override {
    const Shape& shape = std::get<1>(GetParam());
    input_ = shape.make(shape.n);
    buffer_.assign(kGuards, kGuard);
    buffer_.insert(buffer_.end(), input_.begin(), input_.end());
    buffer_.insert(buffer_.end(), kGuards, kGuard);
  }

  void ExpectSortedInsideGuards() const {
    std::vector<long> expected = input_;
    std::sort(expected.begin(), expected.end());
    const auto begin = buffer_.begin() + kGuards;
    const auto end = begin + static_cast<long>(input_.size());
    EXPECT_EQ(std::vector<long>(begin, end), expected);
    EXPECT_EQ(std::count(buffer_.begin(), begin, kGuard), kGuards);
    EXPECT_EQ(std::count(end, buffer_.end(), kGuard), kGuards);
  }

  const Sorter& sorter() const { return std::get<0>(GetParam()); }
  long* data() { return buffer_.data() + kGuards; }

  std::vector<long> input_;
  std::vector<long> buffer_;
};

TEST_P(SortTest, WholeArrayMatchesStdSort) {
  sorter().whole(data(), input_.size());
  ExpectSortedInsideGuards();
}

TEST_P(SortTest, RangeMatchesStdSortAndLeavesTheRestAlone) {
  sorter().range(buffer_.data(), kGuards, kGuards + input_.size());
  ExpectSortedInsideGuards();
}

INSTANTIATE_TEST_SUITE_P(Shapes, SortTest,
                         ::testing::Combine(::testing::ValuesIn(kSorters),
                                            ::testing::ValuesIn(shapes())),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

// Runs f on a thread whose stack holds only a few hundred frames.
template <class F>
void OnSmallStack(F f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, std::size_t{64} * 1024), 0);
  pthread_t thread;
  auto run = [](void* arg) -> void* {
    (*static_cast<F*>(arg))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attr, run, &f), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

// Sorted and all-equal input split off one element per partition; recursing on that side
// would nest once per element and overflow this stack.
TEST(QuicksortDepth, SortedAndEqualInputFitASmallStack) {
  const std::size_t n = 1 << 14;
  for (std::vector<long> v : {ascending(n), std::vector<long>(n, 3)}) {
    std::vector<long> expected = v;
    std::sort(expected.begin(), expected.end());
    OnSmallStack([&v] { triRapide(v.data(), v.size()); });
    EXPECT_EQ(v, expected);
  }
}

}  // namespace
