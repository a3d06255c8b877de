// The progress of a long run, for a terminal: one line on standard error, rewritten in place as
// the sorts' hooks report, and ended with a newline when the run is done.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "common/draws.hpp"
#include "estimation.hpp"

class Avancement {
 public:
  // Seconds since some fixed point.
  using Horloge = double (*)();
  static double horlogeMonotone();

  // Shows the progress of a run of n elements, expected as e, on out.
  Avancement(const Estimation& e, std::size_t n, std::FILE* out, Horloge horloge = horlogeMonotone);
  ~Avancement();
  Avancement(const Avancement&) = delete;
  Avancement& operator=(const Avancement&) = delete;

  // tri's sort begins: shows it, and has the counting hooks report to this display until the
  // next debut or fin.
  void debut(common::Sort tri);
  // fait units of the current sort are done, of its expected total: comparisons for the
  // quicksort and the merge sort, the square of the keys placed for the insertion sort. Redraws
  // the line when half a second has passed since it was drawn.
  void point(double fait) noexcept {
    if (fait >= prochain_) {
      regarder(fait);
    }
  }
  // The run is over: the line says so and in how long, and ends.
  void fin();
  // The run failed: the line ends as it stands, so that the error comes on a line of its own.
  void interrompre();

 private:
  void regarder(double fait) noexcept;
  void dessiner(const std::string& texte) noexcept;
  // The share of the whole run's expected time that is done when fait units of the current
  // sort are.
  double partDuTout(double fait) const noexcept;

  Estimation estimation_;
  double totalInsertion_;  // n^2: the insertion sort's units
  std::FILE* out_;
  Horloge horloge_;
  double debut_;
  double dessine_;           // when the line was last drawn
  std::size_t largeur_ = 0;  // of the line last drawn, to blank what a shorter one leaves
  bool ouverte_ = false;     // a line is drawn and not ended
  bool presse_ = false;      // the next look draws, however recent the last drawing
  common::Sort tri_ = common::Sort::insertion;
  double total_ = 0;     // the current sort's expected units
  double pas_ = 1;       // units between two looks at the clock
  double prochain_ = 0;  // the units at which the next look is due
};
