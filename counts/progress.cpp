#include "progress.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "counters.hpp"
#include "session.hpp"

namespace counts {

namespace {

namespace hooks = sortbench::hooks;
using common::Sort;

// Between two drawings of the line, and between two looks at the clock in units of a sort.
constexpr double kSecondsBetweenDrawings = 0.5;
constexpr double kLooksPerSort = 2000;

// The display the hooks report to: one at a time, as the counts are.
Progress* active = nullptr;

void afterStep() noexcept {
  // Only the sort under way counts: the other totals stand still meanwhile.
  active->point(static_cast<double>(instrumented::counters.quicksort.comparisons +
                                    instrumented::counters.merge.comparisons));
}

// The insertion sort reports each key it places; through the observer, which no partition or
// merge then reads.
class InsertionTracker : public hooks::Observer {
 public:
  void insertion(const long*, std::size_t i, std::size_t) override {
    const auto places = static_cast<double>(i) + 1;
    active->point(places * places);
  }
};

InsertionTracker insertionTracker;

// A lab sort's counted run reports its comparisons, and is next looked at when the display's
// next look is due.
std::uint64_t labWatcher(std::uint64_t comparisons) noexcept {
  const auto done = static_cast<double>(comparisons);
  active->point(done);
  return static_cast<std::uint64_t>(std::ceil(std::max(active->due(), done + 1)));
}

void detach() noexcept {
  instrumented::progress = nullptr;
  if (hooks::observer == &insertionTracker) {
    hooks::observer = nullptr;
  }
  sortbench::lab::detail::watch(nullptr);
  active = nullptr;
}

}  // namespace

double Progress::steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

Progress::Progress(const Estimate& e, std::size_t n, std::FILE* out, Clock clock)
    : estimate_(e),
      totalInsertion_(static_cast<double>(n) * static_cast<double>(n)),
      out_(out),
      clock_(clock),
      start_(clock()),
      drawnAt_(start_) {}

Progress::~Progress() {
  if (active == this) {
    detach();
  }
}

void Progress::start(Sort sort) {
  detach();
  sort_ = sort;
  lab_ = kLibrary;
  switch (sort) {
    case Sort::insertion:
      total_ = totalInsertion_;
      hooks::observer = &insertionTracker;
      break;
    case Sort::quicksort:
      total_ = estimate_.quicksort;
      instrumented::progress = afterStep;
      break;
    case Sort::merge:
      total_ = estimate_.merge;
      instrumented::progress = afterStep;
      break;
  }
  begin(total_);
}

void Progress::startLab(std::size_t k) {
  detach();
  lab_ = k;
  sortbench::lab::detail::watch(labWatcher);
  begin(k < estimate_.lab.size() ? estimate_.lab[k].comparisons : 0);
}

void Progress::begin(double total) {
  total_ = total;
  active = this;
  step_ = std::max(1.0, total_ / kLooksPerSort);
  next_ = step_;
  // A new sort is shown at once.
  urgent_ = true;
  look(0);
}

double Progress::shareOfRun(double done) const noexcept {
  const double share = total_ > 0 ? std::min(1.0, done / total_) : 1.0;
  const double library[] = {estimate_.insertionSeconds(), estimate_.quicksortSeconds(),
                            estimate_.mergeSeconds()};
  // The expected seconds of the sorts that ran before this one, and of this one.
  double before = 0;
  double current = 0;
  if (lab_ == kLibrary) {
    // The library's sorts run in the order of their enumerators (common::kPhaseOrder).
    const auto k = static_cast<std::size_t>(sort_);
    for (std::size_t j = 0; j < k; ++j) {
      before += library[j];
    }
    current = library[k];
  } else {
    before = library[0] + library[1] + library[2];
    for (std::size_t j = 0; j < lab_ && j < estimate_.lab.size(); ++j) {
      before += estimate_.lab[j].seconds();
    }
    current = lab_ < estimate_.lab.size() ? estimate_.lab[lab_].seconds() : 0;
  }
  const double total = estimate_.seconds();
  return total > 0 ? (before + current * share) / total : 0;
}

// The name the line gives the sort under way.
std::string Progress::label() const {
  if (lab_ == kLibrary) {
    return common::sortName(sort_);
  }
  return lab_ < estimate_.lab.size() ? estimate_.lab[lab_].name : "lab sort";
}

void Progress::look(double done) noexcept {
  next_ = done + step_;
  const double now = clock_();
  if (!urgent_ && now - drawnAt_ < kSecondsBetweenDrawings) {
    return;
  }
  drawnAt_ = now;
  // A count can pass its expectation: the share stays below 100 % until the sort ends.
  const double share = total_ > 0 ? std::min(0.99, done / total_) : 0;
  std::string text =
      label() + ", " + std::to_string(static_cast<int>(std::floor(share * 100))) + " % done";
  const double whole = shareOfRun(done);
  const double elapsed = now - start_;
  // The time left at the pace so far, once the pace means something.
  const double remaining = whole >= 0.01 ? elapsed * (1 - whole) / whole : 0;
  if (remaining >= 1) {
    text += "; about " + humanDuration(remaining) + " left";
  }
  draw(text);
}

void Progress::draw(const std::string& text) noexcept {
  const std::string line = "sortbench-counts: " + text;
  // Blanks cover what a longer line drawn before leaves.
  const std::size_t blanks = width_ > line.size() ? width_ - line.size() : 0;
  std::fprintf(out_, "\r%s%*s", line.c_str(), static_cast<int>(blanks), "");
  std::fflush(out_);
  width_ = line.size();
  open_ = true;
  urgent_ = false;
}

void Progress::finish() {
  detach();
  draw("done in " + humanDuration(clock_() - start_));
  interrupt();
}

void Progress::interrupt() {
  if (active == this) {
    detach();
  }
  if (open_) {
    std::fputc('\n', out_);
    std::fflush(out_);
    open_ = false;
    width_ = 0;
  }
}

}  // namespace counts
