// sortbench-counts' command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sortbench/lab.hpp>

#include "common/draws.hpp"
#include "common/options.hpp"
#include "common/phases.hpp"

namespace counts {

struct Options {
  // The program's own arrays unless told otherwise.
  common::DrawOptions draws{std::nullopt, common::kPhaseLength, common::kValueBound};
  bool json = false;
  bool insertion = false;  // also run triInsertion over the insertion phase's array
  bool progress = false;   // announce the run and show its progress whatever its length
  // Lab sorts to count too, in the order named, on a copy of the array of labPhase's phase.
  std::vector<const sortbench::lab::Entry*> lab;
  common::Sort labPhase = common::Sort::quicksort;
  bool labSorts = false;  // list the lab sorts built in, and stop
  bool help = false;
};

// The text that --help prints.
std::string usage();

// Reads [1, argc) of argv; throws common::UsageError at the first bad argument.
Options readOptions(int argc, const char* const* argv);

}  // namespace counts
