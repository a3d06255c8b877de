// A sort of your own, written once as a template over its element type: instantiated with long
// it is an ordinary sort, timed at full speed; with sortbench::lab::Counted it is counted and
// reported, every comparison, copy and exchange with the places it touched, with no hook
// written by hand. SORTBENCH_LAB_SORT(name, sort) registers both for the tools.
//
//   template <class T>
//   void mySort(T* A, std::size_t n) {  // sorts [0, n) of A
//     using std::swap;
//     ...  // compare with < <= > >= == !=, copy, swap(A[i], A[j]), lab::Scratch<T> buf(k)
//   }      // (std::swap(A[i], A[j]) copies through a local: three copies, no exchange)
//   SORTBENCH_LAB_SORT(my_sort, mySort);
//
// The counted run is one at a time, on one thread: the tools make it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace sortbench::lab {

// Rows: the array sorted is row 0; each scratch buffer is a row of its own, numbered from 1 in
// the order the run makes them; kLocal is no row, a local of the sort.
inline constexpr std::uint32_t kArray = 0;
inline constexpr std::uint32_t kLocal = 0xFFFFFFFF;

// Where an element is: its row and its index there (0 for a local).
struct Place {
  std::uint32_t row = kArray;
  std::size_t index = 0;
};

// An element taking part in an operation, and the value it held then.
struct Operand {
  Place place;
  long value = 0;
};

enum class Relation : std::uint8_t { less, lessEqual, greater, greaterEqual, equal, notEqual };

// What a counted run counts. Every copy of an element is counted once, by where it goes and
// where it comes from: into a scratch row, out of one, into the array, or into a local.
struct Counts {
  std::uint64_t comparisons = 0;  // < <= > >= == != between two elements
  std::uint64_t exchanges = 0;    // swap(a, b)
  std::uint64_t writes = 0;       // copies into the array from the array or a local
  std::uint64_t scratchIn = 0;    // copies into a scratch row, from anywhere
  std::uint64_t scratchOut = 0;   // copies out of a scratch row into the array or a local
  std::uint64_t localCopies = 0;  // copies into a local from the array or a local
  std::uint64_t allocations = 0;  // scratch rows made
  std::uint64_t scratchPeak = 0;  // the most scratch elements live at once
  // Of the copies above, the triples shaped as std::swap(a, b): a local copy of a, a = b,
  // b = the local, with no comparison between them. Counted as the copies they are; noted so that a
  // run can say how to count them as exchanges instead.
  std::uint64_t swapShaped = 0;
};

// What a recorder throws to end a run early, at a step limit say: the run lets it through.
class Stop : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Sees each operation of a counted run as it is made; every default does nothing. A recorder
// ends the run by throwing Stop from any call but scratchReleased, which a destructor makes.
class Recorder {
 public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  virtual ~Recorder() = default;

  // a relation b was evaluated and gave outcome.
  virtual void compare(const Operand& a, const Operand& b, Relation relation, bool outcome);
  // value was copied from `from` to `to`.
  virtual void write(Place to, Place from, long value);
  // a and b, holding the values given, are about to be exchanged.
  virtual void exchange(const Operand& a, const Operand& b);
  // Scratch row `row` of n elements was made, or released.
  virtual void scratchMade(std::uint32_t row, std::size_t n);
  virtual void scratchReleased(std::uint32_t row);
};

class Counted;

namespace detail {

// The run being counted: the array's bytes and the stack's, which every operation tests first,
// its counts and recorder, and the count of comparisons from which each goes the slow way, all
// with a recorder, or the one at which the tools look at the run next (a progress display).
// The rest, the scratch rows, lives in the library.
struct Run {
  std::uintptr_t array = 0;
  std::uintptr_t arrayBytes = 0;
  std::uintptr_t stack = 0;
  std::uintptr_t stackBytes = 0;
  Recorder* recorder = nullptr;
  Counts counts;
  std::uint64_t slowFrom = UINT64_MAX;
  // How far the last copies went along std::swap's three: 1 after `local = a`, 2 after
  // `a = b`; with the places they named.
  unsigned swapStep = 0;
  const void* swapA = nullptr;
  const void* swapB = nullptr;
  const void* swapLocal = nullptr;
};
extern Run current;

inline bool within(const void* p, std::uintptr_t first, std::uintptr_t bytes) noexcept {
  return reinterpret_cast<std::uintptr_t>(p) - first < bytes;
}
inline bool inArray(const void* p) noexcept { return within(p, current.array, current.arrayBytes); }
inline bool inStack(const void* p) noexcept { return within(p, current.stack, current.stackBytes); }

// The operations that the tests above cannot settle, or that a recorder sees. A comparison's
// outcome is the one returned: the tools' adversary decides it in place of the values.
bool compareSlow(const Counted& a, const Counted& b, Relation relation, bool outcome);
void copySlow(const Counted& to, const Counted& from);
void exchangeSlow(const Counted& a, const Counted& b);

// Counts a comparison, and returns its outcome.
inline bool compared(const Counted& a, const Counted& b, Relation relation, bool outcome) {
  // A comparison between the copies makes them an insertion's key at work, not std::swap.
  current.swapStep = 0;
  // slowFrom stands for the recorder's test here, at no cost to a run without either.
  if (++current.counts.comparisons >= current.slowFrom || !(inArray(&a) || inStack(&a)) ||
      !(inArray(&b) || inStack(&b))) {
    outcome = compareSlow(a, b, relation, outcome);
  }
  return outcome;
}

// Follows the copies through std::swap(a, b)'s three, `local = a; a = b; b = local;` with no
// comparison between them, and notes each whole one.
inline void followSwap(const void* to, const void* from) noexcept {
  Run& r = current;
  if (r.swapStep == 1 && to == r.swapA && from != r.swapLocal) {
    r.swapB = from;
    r.swapStep = 2;
    return;
  }
  if (r.swapStep == 2 && to == r.swapB && from == r.swapLocal) {
    ++r.counts.swapShaped;
    r.swapStep = 0;
    return;
  }
  r.swapStep = inStack(to) ? 1 : 0;
  r.swapA = from;
  r.swapLocal = to;
}

// Counts the copy just made of `from` into `to`.
inline void copied(const Counted& to, const Counted& from) {
  followSwap(&to, &from);
  if (current.recorder == nullptr && (inArray(&from) || inStack(&from))) {
    if (inArray(&to)) {
      ++current.counts.writes;
      return;
    }
    if (inStack(&to)) {
      ++current.counts.localCopies;
      return;
    }
  }
  copySlow(to, from);
}

inline void exchanged(const Counted& a, const Counted& b) {
  ++current.counts.exchanges;
  if (current.recorder != nullptr || !inArray(&a) || !inArray(&b)) {
    exchangeSlow(a, b);
  }
}

struct Access;

}  // namespace detail

// A long that counts what is done with it: each comparison, each copy by the places involved,
// each exchange through swap. It holds nothing but its value. Its value is out of a sort's
// reach: what a sort knows of its elements it learns by comparing them.
class Counted {
 public:
  // Uninitialized, as a long is; not counted.
  // cppcheck-suppress uninitMemberVar
  Counted() = default;
  Counted(const Counted& other) : value_(other.value_) { detail::copied(*this, other); }
  Counted& operator=(const Counted& other) {
    value_ = other.value_;
    detail::copied(*this, other);
    return *this;
  }
  ~Counted() = default;

  friend bool operator<(const Counted& a, const Counted& b) {
    return detail::compared(a, b, Relation::less, a.value_ < b.value_);
  }
  friend bool operator<=(const Counted& a, const Counted& b) {
    return detail::compared(a, b, Relation::lessEqual, a.value_ <= b.value_);
  }
  friend bool operator>(const Counted& a, const Counted& b) {
    return detail::compared(a, b, Relation::greater, a.value_ > b.value_);
  }
  friend bool operator>=(const Counted& a, const Counted& b) {
    return detail::compared(a, b, Relation::greaterEqual, a.value_ >= b.value_);
  }
  friend bool operator==(const Counted& a, const Counted& b) {
    return detail::compared(a, b, Relation::equal, a.value_ == b.value_);
  }
  friend bool operator!=(const Counted& a, const Counted& b) {
    return detail::compared(a, b, Relation::notEqual, a.value_ != b.value_);
  }
  // One exchange, found by `using std::swap; swap(a, b);`. It throws, as every counted
  // operation may, to stop a sort at a stray exchange.
  // NOLINTNEXTLINE(bugprone-exception-escape): the throw is how the run stops the sort.
  friend void swap(Counted& a, Counted& b) {
    detail::exchanged(a, b);
    std::swap(a.value_, b.value_);
  }

 private:
  friend struct detail::Access;
  long value_;
};
static_assert(sizeof(Counted) == sizeof(long), "a Counted is its value");
static_assert(std::is_trivially_default_constructible_v<Counted> &&
                  std::is_trivially_destructible_v<Counted>,
              "arrays of Counted are made as arrays of long are");

// Scratch memory for n elements, uninitialized, freed when the handle goes: for long (or any
// trivially copyable T) a plain heap buffer; throws std::bad_alloc when there is none.
template <class T>
class Scratch {
  static_assert(std::is_trivially_copyable_v<T>, "a plain scratch buffer holds plain elements");

 public:
  explicit Scratch(std::size_t n) : n_(n) {
    if (n > SIZE_MAX / sizeof(T)) {
      throw std::bad_alloc();
    }
    data_ = static_cast<T*>(std::malloc(n * sizeof(T)));
    if (data_ == nullptr && n != 0) {
      throw std::bad_alloc();
    }
  }
  ~Scratch() { std::free(data_); }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  T* get() const noexcept { return data_; }
  T& operator[](std::size_t k) const noexcept { return data_[k]; }
  std::size_t size() const noexcept { return n_; }

 private:
  T* data_ = nullptr;
  std::size_t n_;
};

// For Counted, a row of the run: counted as an allocation, reported made and released, with
// guard elements around it so that a touch outside it is caught. Its elements start at 0.
template <>
class Scratch<Counted> {
 public:
  explicit Scratch(std::size_t n);
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  Counted* get() const noexcept { return data_; }
  Counted& operator[](std::size_t k) const noexcept { return data_[k]; }
  std::size_t size() const noexcept { return n_; }

 private:
  void release() noexcept;

  Counted* block_ = nullptr;  // the row with its guards
  Counted* data_ = nullptr;
  std::size_t n_;
  std::uint32_t row_ = kLocal;  // kLocal when made outside a run
};

// A position a sort keeps, named for its trace: `const Mark<T> lo("lo", A, lo);` shows, at
// each operation of a traced run, the index that the variable lo holds then, into the array
// that A points into, under the array as the library's i and j are; a bound may be the
// array's end. One a name, made after the variable it follows and gone with it. For long, and
// outside a traced run, it is nothing.
template <class T>
class Mark {
 public:
  template <class Index>
  Mark(const char*, const T*, const Index&) noexcept {}
};

template <>
class Mark<Counted> {
 public:
  template <class Index>
  Mark(const char* name, const Counted* row, const Index& index) noexcept
      : Mark(name, row, &index, &read<Index>) {}
  ~Mark();
  Mark(const Mark&) = delete;
  Mark& operator=(const Mark&) = delete;

 private:
  Mark(const char* name, const Counted* row, const void* index,
       std::size_t (*read)(const void*)) noexcept;
  template <class Index>
  static std::size_t read(const void* index) noexcept {
    return static_cast<std::size_t>(*static_cast<const Index*>(index));
  }

  bool live_ = false;
};

// A registered sort: its two instantiations under one name.
struct Entry {
  const char* name;
  void (*plain)(long* A, std::size_t n);
  void (*counted)(Counted* A, std::size_t n);
};

// Adds entry to the sorts the tools take; returns true. A name is lower case letters, digits
// and _, starts with a letter, and is none of the library's (insertion, quicksort, merge) nor
// one already registered: a program that breaks this says so in one line, under its own name,
// and ends with status 1 before main.
bool registerSort(const Entry& entry) noexcept;

}  // namespace sortbench::lab

// Registers the function template sort, as sortbench::lab::Entry name: one line in the sort's
// own source, at namespace scope. The counted run stops a sort at its first stray access by
// throwing, so the sort must not be noexcept.
// sort names a function template, which parentheses would part from its template arguments.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define SORTBENCH_LAB_SORT(name, sort)                                                   \
  static_assert(!noexcept(sort<::sortbench::lab::Counted>(nullptr, 0)),                  \
                "a lab sort may not be noexcept: its counted run stops it by throwing"); \
  [[maybe_unused]] static const bool sortbench_lab_registered_##name =                   \
      ::sortbench::lab::registerSort({#name, &sort<long>, &sort<::sortbench::lab::Counted>})
// NOLINTEND(bugprone-macro-parentheses)
