// Registered sorts that go wrong, each its own way, built into the tests' programs alone: the
// lab must catch every one and name it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include <sortbench/lab.hpp>

namespace {

// A correct sort to go wrong after: insertion sort through exchanges.
template <class T>
void exchangeSort(T* A, std::size_t n) {
  using std::swap;
  for (std::size_t i = 1; i < n; ++i) {
    for (std::size_t j = i; j > 0 && A[j] < A[j - 1]; --j) {
      swap(A[j], A[j - 1]);
    }
  }
}

// The same, exchanging by std::swap, which copies through a local: sorted, but it makes no
// exchange the lab can count as one.
template <class T>
void exchangesByStdSwap(T* A, std::size_t n) {
  for (std::size_t i = 1; i < n; ++i) {
    for (std::size_t j = i; j > 0 && A[j] < A[j - 1]; --j) {
      std::swap(A[j], A[j - 1]);
    }
  }
}

// Straight insertion through a key held in a local: sorted, with local copies and no exchange,
// none of them through a local as std::swap makes them.
template <class T>
void insertsThroughAKey(T* A, std::size_t n) {
  for (std::size_t i = 1; i < n; ++i) {
    const T key = A[i];
    std::size_t j = i;
    for (; j > 0 && key < A[j - 1]; --j) {
      A[j] = A[j - 1];
    }
    A[j] = key;
  }
}

// Sorted, then its first and last elements exchanged.
template <class T>
void leavesTwoExchanged(T* A, std::size_t n) {
  using std::swap;
  exchangeSort(A, n);
  swap(A[0], A[n - 1]);
}

// Sorted, then its last element written over with the one before.
template <class T>
void losesTheLast(T* A, std::size_t n) {
  exchangeSort(A, n);
  A[n - 1] = A[n - 2];
}

// Sorted, then its first element taken from a scratch element never written: 0 when counted,
// whatever the heap held when plain, which is what the warning says.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
template <class T>
void readsUnwrittenScratch(T* A, std::size_t n) {
  exchangeSort(A, n);
  const sortbench::lab::Scratch<T> s(1);
  A[0] = s[0];
}
#pragma GCC diagnostic pop

template <class T>
void readsBeforeTheArray(T* A, std::size_t n) {
  if (*(A - 1) < A[0]) {
    exchangeSort(A, n);
  }
}

template <class T>
void writesPastTheArray(T* A, std::size_t n) {
  A[n] = A[0];
  exchangeSort(A, n);
}

// Exchanges its first element with one past the array's end: the stray is the second operand.
template <class T>
void exchangesPastTheArray(T* A, std::size_t n) {
  using std::swap;
  swap(A[0], A[n + 5]);
  exchangeSort(A, n);
}

// Asks for more scratch than any memory holds.
template <class T>
void runsOutOfMemory(T* A, std::size_t n) {
  const sortbench::lab::Scratch<T> s(SIZE_MAX / 2);
  exchangeSort(A, n);
}

// Strays, swallows the stop, then runs out of memory: the stray is what went wrong first.
template <class T>
void straysThenRunsOut(T* A, std::size_t n) {
  try {
    A[n + 2] = A[0];
  } catch (...) {
  }
  runsOutOfMemory(A, n);
}

// Copies into a scratch row one element more than it holds.
template <class T>
void overrunsItsScratch(T* A, std::size_t n) {
  const sortbench::lab::Scratch<T> s(n);
  for (std::size_t k = 0; k <= n; ++k) {
    // The writes are the fault under test, read by the counted run's bounds, not by this code.
    // cppcheck-suppress unreadVariable
    s[k] = A[k % n];
  }
  exchangeSort(A, n);
}

// Keeps elements in a buffer of its own, not a scratch row.
template <class T>
void keepsAStaticBuffer(T* A, std::size_t n) {
  static T kept[1];
  kept[0] = A[0];
  A[0] = kept[0];
  exchangeSort(A, n);
}

// Strays, swallows the stop, and sorts as if nothing happened.
template <class T>
void swallowsTheStop(T* A, std::size_t n) {
  try {
    A[n + 1] = A[0];
  } catch (...) {
  }
  exchangeSort(A, n);
}

// Strays, and turns the stop into an error of its own: the stray is what went wrong first.
template <class T>
void straysThenThrows(T* A, std::size_t n) {
  try {
    A[n] = A[0];
  } catch (...) {
    throw std::runtime_error("lost its way");
  }
}

template <class T>
void throwsARuntimeError(T*, std::size_t) {
  throw std::runtime_error("no pivot to be had");
}

template <class T>
void throwsAnInt(T*, std::size_t) {
  throw 42;
}

}  // namespace

SORTBENCH_LAB_SORT(exchange_sort, exchangeSort);
SORTBENCH_LAB_SORT(exchanges_by_std_swap, exchangesByStdSwap);
SORTBENCH_LAB_SORT(inserts_through_a_key, insertsThroughAKey);
SORTBENCH_LAB_SORT(leaves_two_exchanged, leavesTwoExchanged);
SORTBENCH_LAB_SORT(loses_the_last, losesTheLast);
SORTBENCH_LAB_SORT(reads_unwritten_scratch, readsUnwrittenScratch);
SORTBENCH_LAB_SORT(reads_before_the_array, readsBeforeTheArray);
SORTBENCH_LAB_SORT(writes_past_the_array, writesPastTheArray);
SORTBENCH_LAB_SORT(exchanges_past_the_array, exchangesPastTheArray);
SORTBENCH_LAB_SORT(runs_out_of_memory, runsOutOfMemory);
SORTBENCH_LAB_SORT(strays_then_runs_out, straysThenRunsOut);
SORTBENCH_LAB_SORT(overruns_its_scratch, overrunsItsScratch);
SORTBENCH_LAB_SORT(keeps_a_static_buffer, keepsAStaticBuffer);
SORTBENCH_LAB_SORT(swallows_the_stop, swallowsTheStop);
SORTBENCH_LAB_SORT(strays_then_throws, straysThenThrows);
SORTBENCH_LAB_SORT(throws_a_runtime_error, throwsARuntimeError);
SORTBENCH_LAB_SORT(throws_an_int, throwsAnInt);
