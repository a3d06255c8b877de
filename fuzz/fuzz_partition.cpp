// partition against a textbook Lomuto partition, element for element, and fusion of two sorted
// runs against std::inplace_merge: the runs are [first, split) and [split, last), each of any
// length. Ranges run from empty to the whole array, up to kMaxElements (2048) elements, anywhere
// in it, with the split anywhere in the range. A wide element takes eight bytes, so the corpus
// holds a 2048-element wide seed: libFuzzer sizes its default -max_len to the largest seed.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <sortbench/tris.hpp>

#include "../tests/lomuto.hpp"
#include "decode.hpp"

namespace {

// Declared in the reverse of the order they print.
fuzz::Reach largestMerge("fuzz_partition", "largest merge of two runs, each at least");
fuzz::Reach largestRange("fuzz_partition", "largest range");

// The whole array, outside the range too, must be what the textbook version leaves.
void checkPartition(const fuzz::Input& in) {
  if (in.first == in.last) {
    return;
  }
  std::vector<long> A = in.A;
  std::vector<long> expected = in.A;
  const std::size_t want = lomuto(expected, in.first, in.last);
  const std::size_t got = sortbench::partition(A.data(), in.first, in.last);
  fuzz::require(got == want);
  fuzz::require(A == expected);
}

// Returns the iterator to V[k].
std::vector<long>::iterator at(std::vector<long>& V, std::size_t k) {
  return V.begin() + static_cast<std::ptrdiff_t>(k);
}

// fusion of [first, split) and [split, last), each sorted beforehand, must leave what
// std::inplace_merge leaves. Equal longs cannot be told apart, so the order fusion gives ties
// is not checked.
void checkMerge(const fuzz::Input& in) {
  std::vector<long> A = in.A;
  std::sort(at(A, in.first), at(A, in.split));
  std::sort(at(A, in.split), at(A, in.last));
  std::vector<long> expected = A;
  std::inplace_merge(at(expected, in.first), at(expected, in.split), at(expected, in.last));
  sortbench::fusion(A.data(), in.first, in.split, in.last);
  fuzz::require(A == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t n) {
  const fuzz::Input in = fuzz::decode(data, n);
  largestRange.note(in.last - in.first);
  largestMerge.note(std::min(in.split - in.first, in.last - in.split));
  checkPartition(in);
  checkMerge(in);
  return 0;
}
