// The counting program's command line.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>

#include "utils.hpp"

struct Options {
  std::optional<unsigned> seed;  // none: the clock, as the program seeds it
  std::size_t size = taillePhase;
  long values = borneValeurs;
  bool json = false;
  bool insertion = false;  // also run triInsertion over the insertion phase's array
  bool help = false;
};

// A bad command line; what() is the reason, one line without the program's name.
class ErreurArguments : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The usage text that --help prints.
extern const char* const kUsage;

// Reads [1, argc) of argv; throws ErreurArguments at the first bad argument.
Options lireOptions(int argc, const char* const* argv);
