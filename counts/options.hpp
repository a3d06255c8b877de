// sortbench-counts' command line.
#pragma once

#include <optional>

#include "arguments.hpp"
#include "programme.hpp"

struct Options {
  // The program's own arrays unless told otherwise.
  Tirage tirage{std::nullopt, programme::taillePhase, programme::borneValeurs};
  bool json = false;
  bool insertion = false;  // also run triInsertion over the insertion phase's array
  bool progres = false;    // announce the run and show its progress whatever its length
  bool help = false;
};

// The usage text that --help prints.
extern const char* const kUsage;

// Reads [1, argc) of argv; throws ErreurArguments at the first bad argument.
Options lireOptions(int argc, const char* const* argv);
