// The counting program run as a child, as a user runs it: its status and what it wrote.
#pragma once

#include <string>
#include <vector>

#include "child.hpp"

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the counting program with args, its standard output to stdoutFile when given; returns
// its exit status (128 + the signal that ended it) and what it wrote.
inline Result runCounts(const std::vector<std::string>& args, const char* stdoutFile = nullptr) {
  Child run(COUNTS_EXE, args, {}, stdoutFile);
  Result r;
  r.status = run.finish();
  r.out = run.out();
  r.err = run.err();
  return r;
}
