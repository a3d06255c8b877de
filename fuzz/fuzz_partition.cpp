// What partition promises on a range of the input, and fusion on two sorted runs of arbitrary
// lengths: the first is taken as [first, split), the second as [split, size).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode.hpp"
#include "tris.hpp"

namespace {

bool sameOutside(const std::vector<long>& A, const std::vector<long>& B, std::size_t first,
                 std::size_t size) {
  return std::equal(A.begin(), A.begin() + static_cast<std::ptrdiff_t>(first), B.begin()) &&
         std::equal(A.begin() + static_cast<std::ptrdiff_t>(size), A.end(),
                    B.begin() + static_cast<std::ptrdiff_t>(size));
}

void checkPartition(const fuzz::Input& in) {
  if (in.first == in.size) {
    return;
  }
  std::vector<long> A = in.A;
  const long pivot = A[in.size - 1];
  const std::size_t i = partition(A.data(), in.first, in.size);
  fuzz::require(in.first <= i && i < in.size);
  fuzz::require(A[i] == pivot);
  for (std::size_t k = in.first; k < i; ++k) {
    fuzz::require(A[k] <= pivot);
  }
  for (std::size_t k = i + 1; k < in.size; ++k) {
    fuzz::require(A[k] > pivot);
  }
  fuzz::require(sameOutside(A, in.A, in.first, in.size));
  std::vector<long> got(A.begin() + static_cast<std::ptrdiff_t>(in.first),
                        A.begin() + static_cast<std::ptrdiff_t>(in.size));
  std::vector<long> want(in.A.begin() + static_cast<std::ptrdiff_t>(in.first),
                         in.A.begin() + static_cast<std::ptrdiff_t>(in.size));
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  fuzz::require(got == want);
}

void checkFusion(const fuzz::Input& in, std::uint8_t pickSplit) {
  std::vector<long> A = in.A;
  const std::size_t split = in.first + pickSplit % (in.size - in.first + 1);
  const auto begin = A.begin();
  std::sort(begin + static_cast<std::ptrdiff_t>(in.first),
            begin + static_cast<std::ptrdiff_t>(split));
  std::sort(begin + static_cast<std::ptrdiff_t>(split),
            begin + static_cast<std::ptrdiff_t>(in.size));
  std::vector<long> expected = A;
  std::inplace_merge(expected.begin() + static_cast<std::ptrdiff_t>(in.first),
                     expected.begin() + static_cast<std::ptrdiff_t>(split),
                     expected.begin() + static_cast<std::ptrdiff_t>(in.size));
  fusion(A.data(), in.first, split, in.size);
  fuzz::require(A == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t n) {
  const fuzz::Input in = fuzz::decode(data, n);
  checkPartition(in);
  checkFusion(in, n > 0 ? data[n - 1] : 0);
  return 0;
}
