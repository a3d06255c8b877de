#include "progress.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "counters.hpp"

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

void detach() noexcept {
  instrumented::progress = nullptr;
  if (hooks::observer == &insertionTracker) {
    hooks::observer = nullptr;
  }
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
  active = this;
  step_ = std::max(1.0, total_ / kLooksPerSort);
  next_ = step_;
  // A new sort is shown at once.
  urgent_ = true;
  look(0);
}

double Progress::shareOfRun(double done) const noexcept {
  const double share = total_ > 0 ? std::min(1.0, done / total_) : 1.0;
  double before = 0;
  double current = 0;
  switch (sort_) {
    case Sort::insertion:
      current = estimate_.insertionSeconds();
      break;
    case Sort::quicksort:
      before = estimate_.insertionSeconds();
      current = estimate_.quicksortSeconds();
      break;
    case Sort::merge:
      before = estimate_.insertionSeconds() + estimate_.quicksortSeconds();
      current = estimate_.mergeSeconds();
      break;
  }
  const double total = estimate_.seconds();
  return total > 0 ? (before + current * share) / total : 0;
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
  std::string text = std::string(common::sortName(sort_)) + ", " +
                     std::to_string(static_cast<int>(std::floor(share * 100))) + " % done";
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
