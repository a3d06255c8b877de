// fusion and copySousTable on their own, inside guard elements.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include <sortbench/tris.hpp>

#include "guarded.hpp"

namespace {

// One merge case. left and right must each be ascending already, because the test joins them as
// they stand and fusion only merges.
struct Runs {
  std::string name;
  std::vector<long> left;
  std::vector<long> right;
  std::vector<long> merged;
};

void PrintTo(const Runs& c, std::ostream* os) { *os << c.name; }

const Runs kRuns[] = {
    {"EqualHeads", {1, 3, 3}, {2, 3, 4}, {1, 2, 3, 3, 3, 4}},
    {"OneEach", {2}, {1}, {1, 2}},
    {"LeftUsedUpFirst", {1, 2}, {3, 4, 5}, {1, 2, 3, 4, 5}},
    {"RightUsedUpFirst", {4, 5, 6}, {1}, {1, 4, 5, 6}},
    {"Interleaved", {-9, -3, 0, 8}, {-5, 1, 7}, {-9, -5, -3, 0, 1, 7, 8}},
    {"EmptyLeft", {}, {1, 2}, {1, 2}},
    {"EmptyRight", {1, 2}, {}, {1, 2}},
};

class FusionTest : public ::testing::TestWithParam<Runs> {};

TEST_P(FusionTest, MergesTwoAscendingRunsInPlace) {
  const Runs& runs = GetParam();
  std::vector<long> both = runs.left;
  both.insert(both.end(), runs.right.begin(), runs.right.end());
  Guarded guarded(both);

  // The bounds are indices into the guarded array, so the middle is offset by Guarded::first too;
  // an empty left run makes it equal to the lower bound.
  sortbench::fusion(guarded.array(), Guarded::first, Guarded::first + runs.left.size(),
                    guarded.end());

  EXPECT_EQ(guarded.contents(), runs.merged);
  // A write outside the merged range could leave contents() correct, so the guards are checked
  // separately.
  EXPECT_EQ(guarded.guardsChanged(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Runs, FusionTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return info.param.name; });

TEST(CopySousTable, CopiesCountElementsFromIdToTheBufferStart) {
  const std::vector<long> source = {10, 11, 12, 13, 14};
  std::vector<long> target(4, 0);
  // From index 1, three elements: 11, 12, 13 land at target[0] to target[2], and the untouched 0
  // in target[3] shows the copy stops at the count.
  sortbench::copySousTable(source.data(), target.data(), 1, 3);
  EXPECT_EQ(target, (std::vector<long>{11, 12, 13, 0}));
}

}  // namespace
