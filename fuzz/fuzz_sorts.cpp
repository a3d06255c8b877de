// Every sort on a range of the input against std::sort; nothing outside the range may change.
// Ranges run from empty to the whole array, up to kMaxElements (2048) elements, anywhere in it.
// A wide element takes eight bytes, so the corpus holds a 2048-element wide seed: libFuzzer sizes
// its default -max_len to the largest seed, and long wide ranges stay within reach.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sortbench/tris.hpp>

#include "decode.hpp"

namespace {

fuzz::Reach largest("fuzz_sorts", "largest range");

// A is in after sorting [first, last) with sort: sorted there and untouched elsewhere.
void check(const fuzz::Input& in, const std::vector<long>& A) {
  std::vector<long> expected = in.A;
  const auto first = static_cast<std::ptrdiff_t>(in.first);
  const auto last = static_cast<std::ptrdiff_t>(in.last);
  std::sort(expected.begin() + first, expected.begin() + last);
  fuzz::require(A == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t n) {
  const fuzz::Input in = fuzz::decode(data, n);
  largest.note(in.last - in.first);

  std::vector<long> A = in.A;
  sortbench::sousTriRapide(A.data(), in.first, in.last);
  check(in, A);

  A = in.A;
  sortbench::sousTriFusion(A.data(), in.first, in.last);
  check(in, A);

  // The whole-array entry point, on the range as an array of its own.
  A = in.A;
  sortbench::triInsertion(A.data() + in.first, in.last - in.first);
  check(in, A);
  return 0;
}
