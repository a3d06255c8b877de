// sortbench-counts' command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <sortbench/lab.hpp>

#include "common/draws.hpp"
#include "common/input_file.hpp"
#include "common/options.hpp"
#include "common/phases.hpp"

namespace counts {

// The adversary's inputs unless --size says otherwise: a quicksort makes n^2 / 2 comparisons on
// them, each through the adversary.
inline constexpr std::size_t kAdversaryLength = 2'000;

struct Options {
  // The program's own arrays unless told otherwise.
  common::DrawOptions draws{std::nullopt, common::kPhaseLength, common::kValueBound};
  bool json = false;
  bool insertion = false;  // also run triInsertion over the insertion phase's array
  bool progress = false;   // announce the run and show its progress whatever its length
  // Lab sorts to count too, in the order named, on a copy of the array of labPhase's phase.
  std::vector<const sortbench::lab::Entry*> lab;
  common::Sort labPhase = common::Sort::quicksort;
  // The values of --input, which every phase sorts in place of its draw.
  std::optional<common::GivenInput> input;
  // The lab sorts alone, each on the input McIlroy's adversary builds for it, of draws.count
  // elements; the one built written to adversaryOut when given.
  bool adversary = false;
  std::optional<std::string> adversaryOut;
  bool modelOnly = false;  // the model's figures for the arrays alone, none of them sorted
  bool labSorts = false;   // list the lab sorts built in, and stop
  bool help = false;
};

// The text that --help prints.
std::string usage();

// Reads [1, argc) of argv; throws common::UsageError at the first bad argument.
Options readOptions(int argc, const char* const* argv);

}  // namespace counts
