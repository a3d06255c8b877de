// The progress of a long run, for a terminal: one line on standard error, rewritten in place as
// the sorts' hooks report, and ended with a newline when the run is done.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/draws.hpp"
#include "estimate.hpp"

namespace counts {

class Progress {
 public:
  // Seconds since some fixed point.
  using Clock = double (*)();
  static double steadySeconds();

  // Shows the progress of a run of n elements, expected as e, on out.
  Progress(const Estimate& e, std::size_t n, std::FILE* out, Clock clock = steadySeconds);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // The sort named sort begins: shows it, and has the counting hooks report to this display
  // until the next start or finish.
  void start(common::Sort sort);
  // The lab sort of the estimate's lab[k] begins: shows it, and has its counted run report its
  // comparisons to this display until the next start or finish.
  void startLab(std::size_t k);
  // done units of the current sort are through, of its expected total: comparisons for the
  // quicksort, the merge sort and a lab sort, the square of the keys placed for the insertion
  // sort. Redraws the line when half a second has passed since it was drawn.
  void point(double done) noexcept {
    if (done >= next_) {
      look(done);
    }
  }
  // The units at which the next look at the clock is due.
  double due() const noexcept { return next_; }
  // The run is over: the line says so and in how long, and ends.
  void finish();
  // The run failed: the line ends as it stands, so that the error comes on a line of its own.
  void interrupt();

 private:
  void look(double done) noexcept;
  void draw(const std::string& text) noexcept;
  // The share of the whole run's expected time that is done when done units of the current
  // sort are.
  double shareOfRun(double done) const noexcept;

  Estimate estimate_;
  double totalInsertion_;  // n^2: the insertion sort's units
  std::FILE* out_;
  Clock clock_;
  double start_;
  double drawnAt_;         // when the line was last drawn
  std::size_t width_ = 0;  // of the line last drawn, to blank what a shorter one leaves
  bool open_ = false;      // a line is drawn and not ended
  bool urgent_ = false;    // the next look draws, however recent the last drawing
  void begin(double total);
  std::string label() const;

  common::Sort sort_ = common::Sort::insertion;
  std::size_t lab_ = kLibrary;  // the lab sort under way, or kLibrary for sort_
  static constexpr std::size_t kLibrary = static_cast<std::size_t>(-1);
  double total_ = 0;  // the current sort's expected units
  double step_ = 1;   // units between two looks at the clock
  double next_ = 0;   // the units at which the next look is due
};

}  // namespace counts
