// The merge and insertion sorts' figures, expected over independent draws from one law.
#include <map>

#include "model.hpp"

namespace model {

namespace {

// The expected comparisons of run heads in a merge of n1 and n2 draws. The right run's
// elements above the left run's last one are written after the left run is used up; the left
// run's elements from the right run's last one up, after the right run is, since ties go right.
// The merge compares at every other step.
double expectedComparisons(std::uint64_t n1, std::uint64_t n2, const Distribution& dist) {
  const auto d = [](std::uint64_t x) { return static_cast<double>(x); };
  const double tail = d(n2) * dist.strictPowers(n1) + d(n1) * dist.powers(n2);
  return d(n1 + n2) - tail;
}

// The figures of a range of n elements, memoised by length: the split, and so the whole tree
// below, depends on the length alone, and a tree of n elements holds about 2 log2 n lengths.
Merge tree(std::size_t n, const Distribution& dist, std::map<std::size_t, Merge>& known) {
  if (n < 2) {
    return Merge{};
  }
  if (const auto found = known.find(n); found != known.end()) {
    return found->second;
  }
  // sousTriFusion's split: the right run is the longer one when n is odd.
  const std::size_t n1 = n / 2;
  const std::size_t n2 = n - n1;
  const Merge left = tree(n1, dist, known);
  const Merge right = tree(n2, dist, known);
  Merge m;
  m.comparisons = left.comparisons + right.comparisons + expectedComparisons(n1, n2, dist);
  m.comparisonsLow = left.comparisonsLow + right.comparisonsLow + n1;
  m.comparisonsHigh = left.comparisonsHigh + right.comparisonsHigh + n - 1;
  m.merges = left.merges + right.merges + 1;
  m.allocations = left.allocations + right.allocations + 2;
  m.copies = left.copies + right.copies + n;
  known.emplace(n, m);
  return m;
}

}  // namespace

Merge merge(std::size_t n, const Distribution& dist) {
  std::map<std::size_t, Merge> known;
  return tree(n, dist, known);
}

Insertion insertion(std::size_t n, const Distribution& dist) {
  Insertion m;
  if (n < 2) {
    return m;
  }
  const auto d = static_cast<double>(n);
  // Each pair in the wrong order is shifted once: half the unequal pairs, on average.
  m.shifts = d * (d - 1) / 2 * (1 - dist.coincidence()) / 2;
  // Each key stops at an element not greater, one comparison past its shifts, unless it ran
  // past index 0, being below everything before it.
  m.comparisons = m.shifts + (d - 1) - dist.strictMinima(n);
  return m;
}

}  // namespace model
