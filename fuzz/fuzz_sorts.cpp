// Every sort on a range of the input against std::sort; nothing outside the range may change.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode.hpp"
#include "tris.hpp"

namespace {

// A is in after sorting [first, size) with sort: sorted there and untouched elsewhere.
void check(const fuzz::Input& in, const std::vector<long>& A) {
  std::vector<long> expected = in.A;
  const auto first = static_cast<std::ptrdiff_t>(in.first);
  const auto size = static_cast<std::ptrdiff_t>(in.size);
  std::sort(expected.begin() + first, expected.begin() + size);
  fuzz::require(A == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t n) {
  const fuzz::Input in = fuzz::decode(data, n);

  std::vector<long> A = in.A;
  sousTriRapide(A.data(), in.first, in.size);
  check(in, A);

  A = in.A;
  sousTriFusion(A.data(), in.first, in.size);
  check(in, A);

  A = in.A;
  triInsertion(A.data(), A.size());
  fuzz::require(std::is_sorted(A.begin(), A.end()));
  std::vector<long> expected = in.A;
  std::sort(expected.begin(), expected.end());
  fuzz::require(A == expected);
  return 0;
}
