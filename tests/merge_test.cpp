// fusion and copySousTable on their own, inside guard elements.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "tris.hpp"

namespace {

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
  const std::size_t offset = 2;
  std::vector<long> buffer(offset, 99);
  buffer.insert(buffer.end(), runs.left.begin(), runs.left.end());
  buffer.insert(buffer.end(), runs.right.begin(), runs.right.end());
  buffer.insert(buffer.end(), offset, 99);
  const std::size_t middle = offset + runs.left.size();

  fusion(buffer.data(), offset, middle, middle + runs.right.size());

  std::vector<long> expected(offset, 99);
  expected.insert(expected.end(), runs.merged.begin(), runs.merged.end());
  expected.insert(expected.end(), offset, 99);
  EXPECT_EQ(buffer, expected);
}

INSTANTIATE_TEST_SUITE_P(Runs, FusionTest, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return info.param.name; });

TEST(CopySousTable, CopiesCountElementsFromIdToTheBufferStart) {
  const std::vector<long> source = {10, 11, 12, 13, 14};
  std::vector<long> target(4, 0);
  copySousTable(source.data(), target.data(), 1, 3);
  EXPECT_EQ(target, (std::vector<long>{11, 12, 13, 0}));
}

}  // namespace
