// How the programs built on the routines start and end: their command line read or refused,
// a failure as one line on standard error, and a last check that everything written to standard
// output arrived.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "common/options.hpp"
#include "common/phases.hpp"

namespace common {

// The exit status of a bad command line.
inline constexpr int kUsageStatus = 2;

// Writes reason as program's one line on standard error, and exits with status.
[[noreturn]] inline void fail(const char* program, int status, const char* reason) {
  common::reportFailure(program, reason);
  std::exit(status);
}

// Flushes standard output; fails as fail does, with the reason, when anything written to it
// was lost.
inline void finish(const char* program) {
  if (std::fflush(stdout) == EOF || std::ferror(stdout)) {
    const std::string reason = std::string("write error: ") + std::strerror(errno);
    fail(program, EXIT_FAILURE, reason.c_str());
  }
}

// The options that read(argc, argv) reads. A bad command line ends the program with its one
// line and status 2; --help writes usage and ends it with status 0.
template <class Read>
auto readOrExit(const char* program, std::string_view usage, Read read, int argc, char** argv) {
  decltype(read(argc, argv)) options;
  try {
    options = read(argc, argv);
  } catch (const UsageError& e) {
    fail(program, kUsageStatus, e.what());
  }
  if (options.help) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    finish(program);
    std::exit(EXIT_SUCCESS);
  }
  return options;
}

}  // namespace common
