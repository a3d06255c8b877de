// The stores that leave a value where it was, seen through memory the routines may read but not
// write: an exchange of an element with itself, a merge writing back an element already in its
// place, a key stored where it was taken, a shift onto an equal value. Skipped, each would leave
// the same array and the same counts; made, each must fault on a read-only page. Each case maps
// two pages, places its range across the boundary between them, makes one of the two read-only
// and runs the routine in a child process, which must die of SIGSEGV at a store into that page.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <sortbench/tris.hpp>

namespace {

// What a fault in the child reports to its parent.
struct Fault {
  int signal = 0;
  int code = 0;
  std::uintptr_t address = 0;
};

// The child's end of the pipe, for its fault handler.
int reportFd = -1;

// The two pages, when the first fault is to make its page writable and the other read-only;
// none otherwise.
char* flipPages = nullptr;
std::size_t pageBytes = 0;

void onFault(int signum, siginfo_t* info, void*) {
  auto* const at = static_cast<char*>(info->si_addr);
  if (flipPages != nullptr && signum == SIGSEGV && at >= flipPages &&
      at < flipPages + 2 * pageBytes) {
    // Returning makes the store again, into a page now writable.
    char* const page = at < flipPages + pageBytes ? flipPages : flipPages + pageBytes;
    char* const other = page == flipPages ? flipPages + pageBytes : flipPages;
    mprotect(page, pageBytes, PROT_READ | PROT_WRITE);
    mprotect(other, pageBytes, PROT_READ);
    flipPages = nullptr;
    return;
  }
  const Fault fault{signum, info->si_code, reinterpret_cast<std::uintptr_t>(at)};
  // Only write, mprotect and signal are safe here. With the handler gone, returning makes the
  // store fault again, and the child dies of the signal.
  [[maybe_unused]] const ssize_t written = write(reportFd, &fault, sizeof fault);
  signal(signum, SIG_DFL);
}

// How the child ended: normally with its status, or of a signal with what the fault reported.
struct Outcome {
  bool signaled = false;
  int status = 0;
  std::optional<Fault> fault;
};

// Runs f in a child process with its faults reported, and waits for it; with flip, the first
// fault in the two pages at flip of pageSize bytes each swaps which of them is read-only.
template <typename F>
Outcome inChild(F f, char* flip = nullptr, std::size_t pageSize = 0) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    ADD_FAILURE() << "pipe: " << std::strerror(errno);
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
    reportFd = pipeFds[1];
    flipPages = flip;
    pageBytes = pageSize;
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    // Over any handler a sanitizer set: the fault must end the child, not be reported as a bug.
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
    f();
    _exit(0);
  }
  close(pipeFds[1]);
  Outcome outcome;
  Fault fault;
  if (read(pipeFds[0], &fault, sizeof fault) == static_cast<ssize_t>(sizeof fault)) {
    outcome.fault = fault;
  }
  close(pipeFds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.signaled = WIFSIGNALED(status);
  outcome.status = outcome.signaled ? WTERMSIG(status) : WEXITSTATUS(status);
  return outcome;
}

// Two pages of longs; the range's element `boundary` is the first of the second page.
class TwoPages {
 public:
  TwoPages() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
    void* m = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = m == MAP_FAILED ? nullptr : static_cast<char*>(m);
  }
  ~TwoPages() {
    if (base_ != nullptr) {
      munmap(base_, 2 * page_);
    }
  }
  TwoPages(const TwoPages&) = delete;
  TwoPages& operator=(const TwoPages&) = delete;

  bool ready() const { return base_ != nullptr; }
  char* base() { return base_; }
  std::size_t bytes() const { return page_; }
  std::size_t perPage() const { return page_ / sizeof(long); }
  // The whole mapping as one array; its second page starts at index perPage().
  long* array() { return reinterpret_cast<long*>(base_); }
  // Makes the first or the second page read-only.
  void protect(bool second) {
    EXPECT_EQ(mprotect(base_ + (second ? page_ : 0), page_, PROT_READ), 0) << std::strerror(errno);
  }
  // The bytes [begin, end) of the first or the second page.
  std::pair<std::uintptr_t, std::uintptr_t> bounds(bool second) const {
    const auto begin = reinterpret_cast<std::uintptr_t>(base_ + (second ? page_ : 0));
    return {begin, begin + page_};
  }

 private:
  std::size_t page_;
  char* base_ = nullptr;
};

// A routine over [first, size) of A, split at middle where it merges.
using Routine = void (*)(long* A, std::size_t first, std::size_t middle, std::size_t size);

void partitionRoutine(long* A, std::size_t first, std::size_t, std::size_t size) {
  sortbench::partition(A, first, size);
}
void mergeRoutine(long* A, std::size_t first, std::size_t middle, std::size_t size) {
  sortbench::fusion(A, first, first + middle, size);
}
void insertionRoutine(long* A, std::size_t first, std::size_t, std::size_t size) {
  sortbench::triInsertion(A + first, size - first);
}

std::vector<long> repeated(std::size_t n, long value) { return std::vector<long>(n, value); }
std::vector<long> rising(std::size_t n) {
  std::vector<long> v(n);
  std::iota(v.begin(), v.end(), 1);
  return v;
}

struct Stores {
  std::string name;
  Routine routine;
  std::vector<long> values;
  std::size_t middle;    // the left run's length, for a merge
  std::size_t boundary;  // elements [0, boundary) of the range lie on the first page
  bool secondReadOnly;   // else the first page is the read-only one
  // The element of the first store into the read-only page, where the routine fixes its order;
  // else any of the page's.
  std::optional<std::size_t> faultAt;
  // Whether the first store into the read-only page makes it writable and the other page
  // read-only: the store looked for is then the first into the other page after that one, to
  // reach a store that comes only after the routine has written the read-only page.
  bool flips = false;
};

void PrintTo(const Stores& c, std::ostream* os) { *os << c.name; }

std::vector<Stores> cases() {
  std::vector<Stores> all = {
      // Every element is <= the pivot, so every exchange of the scan is of an element with
      // itself; the pivot's own page stays writable, so only the scan's stores can fault.
      {"PartitionSelfExchanges", partitionRoutine, repeated(9, 4), 0, 8, false, 0},
      {"PartitionWholeRangeReadOnly", partitionRoutine, rising(9), 0, 9, false, 0},
      // The pivot is the largest, so its final exchange is with itself.
      {"PartitionPivotExchangedWithItself", partitionRoutine, rising(9), 0, 8, true, 8},
      // A merge writes every element of its range, wherever it comes from.
      {"FusionTwoSingleInOrder", mergeRoutine, {1, 2}, 1, 2, false, std::nullopt},
      {"FusionTwoSingleEqual", mergeRoutine, {5, 5}, 1, 2, false, std::nullopt},
      // The second store of two equal elements, the first one's page writable.
      {"FusionTwoSingleEqualSecondStore", mergeRoutine, {5, 5}, 1, 1, true, 1},
      {"FusionLeftRunBackInPlace", mergeRoutine, {1, 2, 3, 7, 8, 9}, 3, 3, false, std::nullopt},
      // The left run is used up first: the right run's rest is copied onto itself, in place for
      // two elements, by block for more.
      {"FusionRightRestOfTwo", mergeRoutine, {1, 2, 3}, 1, 2, true, std::nullopt},
      {"FusionRightRestOfThree", mergeRoutine, {1, 2, 3, 7, 8, 9}, 3, 3, true, std::nullopt},
      // Merges of 512 elements or more choose their heads in a loop of their own.
      {"FusionLongLeftRunBackInPlace", mergeRoutine, rising(600), 300, 300, false, std::nullopt},
      {"FusionLongRightRest", mergeRoutine, rising(600), 300, 300, true, std::nullopt},
      // Ascending: each key is stored back where it was taken.
      {"InsertionKeysStoredInPlace", insertionRoutine, rising(9), 0, 9, false, 1},
      // The key 1 shifts both 5s: its first shift, into the read-only page, swaps the pages;
      // the second moves a 5 onto the 5 already there, at element 1, before the key lands at 0.
      {"InsertionShiftOntoAnEqualValue", insertionRoutine, {5, 5, 1}, 0, 2, true, 1, true},
  };
  // The scan starts with i == j: its first exchange is the one an optimizer can prove to be of
  // an element with itself, on whichever of the unrolled loop's ways in the scan's length
  // leads to. Scans of 1 to 16 elements take each of them, twice over.
  for (std::size_t n = 2; n <= 17; ++n) {
    all.push_back({"PartitionFirstSelfExchangeOf" + std::to_string(n), partitionRoutine,
                   repeated(n, 4), 0, 1, false, 0});
  }
  return all;
}

class StoresTest : public ::testing::TestWithParam<Stores> {};

TEST_P(StoresTest, ReadOnlyPageStopsTheRoutineAtItsStore) {
  const Stores& c = GetParam();
  TwoPages pages;
  ASSERT_TRUE(pages.ready()) << "mmap: " << std::strerror(errno);
  ASSERT_LE(c.boundary, pages.perPage());
  ASSERT_LE(c.values.size() - c.boundary, pages.perPage());
  const std::size_t first = pages.perPage() - c.boundary;
  const std::size_t size = first + c.values.size();
  long* const A = pages.array();
  std::copy(c.values.begin(), c.values.end(), A + first);
  pages.protect(c.secondReadOnly);
  // After a swap, the store looked for is into the page that was writable.
  const auto [begin, end] = pages.bounds(c.secondReadOnly != c.flips);

  const Outcome outcome = inChild([&] { c.routine(A, first, c.middle, size); },
                                  c.flips ? pages.base() : nullptr, pages.bytes());

  ASSERT_TRUE(outcome.signaled) << "the routine returned (status " << outcome.status
                                << ") without a store into the read-only page";
  ASSERT_EQ(outcome.status, SIGSEGV);
  ASSERT_TRUE(outcome.fault.has_value());
  EXPECT_EQ(outcome.fault->code, SEGV_ACCERR) << "a fault of another kind than a write refused";
  const std::uintptr_t at = outcome.fault->address;
  EXPECT_GE(at, begin);
  EXPECT_LT(at, end);
  if (c.faultAt) {
    const auto range = reinterpret_cast<std::uintptr_t>(A + first);
    EXPECT_EQ(at, range + *c.faultAt * sizeof(long))
        << "the first store into the page is at byte " << static_cast<std::intptr_t>(at - range)
        << " of the range, not at element " << *c.faultAt;
  }
}

INSTANTIATE_TEST_SUITE_P(Routines, StoresTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
