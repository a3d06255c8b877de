// The line of a lab sort's own source that made the operation under way, read off the stack
// with the debug lines the sort's objects carry (libbacktrace), for the page to light it. A
// build without libbacktrace, or a sort built without debug lines, tells none.
#pragma once

#include <string>

#include <sortbench/lab.hpp>

namespace trace {

class SourceLines {
 public:
  // The lines of sort's file: the one its counted instantiation was compiled from.
  explicit SourceLines(const sortbench::lab::Entry& sort);

  // The line of that file on the stack now, its innermost, or 0 when none is.
  unsigned now() const;

  // Whether this build can tell any line at all.
  static bool told();

 private:
  std::string file_;
};

}  // namespace trace
