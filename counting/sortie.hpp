// How the programs built on the routines start and end: their command line read or refused,
// a failure as one line on standard error, and a last check that everything written to standard
// output arrived.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arguments.hpp"
#include "programme.hpp"

namespace sortie {

// The exit status of a bad command line.
inline constexpr int kEchecUsage = 2;

// Writes raison as the one line of the program nom on standard error, and exits with status.
[[noreturn]] inline void echouer(const char* nom, int status, const char* raison) {
  programme::echouer(nom, raison);
  std::exit(status);
}

// Flushes standard output; fails as echouer does, with the reason, when anything written to it
// was lost.
inline void terminer(const char* nom) {
  if (std::fflush(stdout) == EOF || std::ferror(stdout)) {
    const std::string raison = std::string("write error: ") + std::strerror(errno);
    echouer(nom, EXIT_FAILURE, raison.c_str());
  }
}

// The options that lire(argc, argv) reads. A bad command line ends the program with its one
// line and status 2; --help writes usage and ends it with status 0.
template <class Lire>
auto lireOuTerminer(const char* nom, const char* usage, Lire lire, int argc, char** argv) {
  decltype(lire(argc, argv)) options;
  try {
    options = lire(argc, argv);
  } catch (const ErreurArguments& e) {
    echouer(nom, kEchecUsage, e.what());
  }
  if (options.help) {
    std::fputs(usage, stdout);
    terminer(nom);
    std::exit(EXIT_SUCCESS);
  }
  return options;
}

}  // namespace sortie
