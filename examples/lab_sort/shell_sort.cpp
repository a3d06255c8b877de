// Shell sort with Ciura's gaps, extended by 2.25 past the last: insertion sorts over ever closer
// strides, each element carried in a local while the larger ones move up.
#include <sortbench/lab.hpp>

#include <cstddef>
#include <vector>

namespace {

// The gaps below n, largest first.
std::vector<std::size_t> gaps(std::size_t n) {
  std::vector<std::size_t> out = {1, 4, 10, 23, 57, 132, 301, 701, 1750};
  while (out.back() < n) {
    out.push_back(out.back() * 9 / 4);
  }
  while (!out.empty() && out.back() >= n && out.size() > 1) {
    out.pop_back();
  }
  return {out.rbegin(), out.rend()};
}

// Sorts [0, n) of A ascending.
template <class T>
void shellSort(T* A, std::size_t n) {
  for (const std::size_t gap : gaps(n)) {
    for (std::size_t i = gap; i < n; ++i) {
      const T x = A[i];
      std::size_t j = i;
      // Shown under the array in a trace: the element taken, and where it may go.
      // cppcheck-suppress unreadVariable
      const sortbench::lab::Mark<T> markI("i", A, i);
      // cppcheck-suppress unreadVariable
      const sortbench::lab::Mark<T> markJ("j", A, j);
      while (j >= gap && x < A[j - gap]) {
        A[j] = A[j - gap];
        j -= gap;
      }
      A[j] = x;
    }
  }
}

}  // namespace

SORTBENCH_LAB_SORT(shell_sort, shellSort);
