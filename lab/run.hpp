// What the tools do with a registered sort: find it by name, run it counted, and check what it
// left. Not installed: the tools' own.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sortbench/lab.hpp>

namespace sortbench::lab {

// The sorts registered in this program, in the order of their names.
const std::vector<Entry>& registered();

// The sort registered as name, or null.
const Entry* findSort(std::string_view name);

// A lab sort that went wrong; what() is one line naming the sort and what it did.
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sorts a copy of [0, n) of input with sort's counted instantiation, reporting each operation
// to recorder when one is given, and returns its counts; its result goes to *after when given.
// Throws Fault at the sort's first stray access, when it throws, or when its result is not the
// input in ascending order; std::bad_alloc when memory runs out; a recorder's Stop as it is.
Counts count(const Entry& sort, const long* input, std::size_t n, Recorder* recorder = nullptr,
             std::vector<long>* after = nullptr);

// What to say of the counts c of the sort called name when it exchanged elements through a
// local, as std::swap(a, b) does: one line on how to count such exchanges. Empty when it made
// none, whatever else it copied through locals (an insertion's key, a pivot).
std::string exchangeHint(std::string_view name, const Counts& c);

// A mark live in the traced run under way: its name and the index of the array it names now.
struct MarkAt {
  const char* name;
  std::size_t index;
};

// The marks live now, in the order made, each with the index its variable holds.
std::vector<MarkAt> liveMarks();

// An input that McIlroy's adversary built for a sort, and the counts of the sort on it.
struct Built {
  std::vector<long> input;  // a permutation of [0, n)
  Counts counts;
};

// Counts sort over n elements whose values are decided only when a comparison needs them, by
// McIlroy's rule ("A Killer Adversary for Quicksort", 1999): every element starts as gas, above
// every decided (solid) value; when two gas elements meet, the pivot candidate, the gas element
// last compared, is frozen to the next solid value. Returns the values decided, the gas left
// frozen in place order: sorted again, that input is compared the same way at every step, by
// a sort that decides by its comparisons alone. Throws as count does, and Fault when the sort
// compares an element that holds none of its input's.
Built adversary(const Entry& sort, std::size_t n);

// Throws Fault, naming the sort called name, unless [0, n) of result is [0, n) of sorted, its
// input in ascending order: at the first position out of order, else the first that holds
// another value than sorted does.
void check(std::string_view name, const long* result, const long* sorted, std::size_t n);

}  // namespace sortbench::lab
