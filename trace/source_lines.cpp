#include "source_lines.hpp"

#ifdef SORTBENCH_BACKTRACE
#include <backtrace.h>

#include <cstdint>
#include <cstring>
#endif

namespace trace {

#ifdef SORTBENCH_BACKTRACE
namespace {

// Made once, read by every trace: libbacktrace keeps what it has read of the program's debug
// lines, and frees nothing.
backtrace_state* state() {
  static backtrace_state* const s = backtrace_create_state(
      nullptr, 0, [](void*, const char*, int) {}, nullptr);
  return s;
}

struct Search {
  const std::string* file;
  unsigned line;
};

// The file of the function at the pc, from the first frame libbacktrace gives.
int fileOf(void* data, std::uintptr_t, const char* file, int, const char*) {
  if (file != nullptr) {
    *static_cast<std::string*>(data) = file;
  }
  return 1;
}

// Stops at the first frame, inlined ones included, in the file searched.
int lineIn(void* data, std::uintptr_t, const char* file, int line, const char*) {
  auto* search = static_cast<Search*>(data);
  if (file != nullptr && *search->file == file && line > 0) {
    search->line = static_cast<unsigned>(line);
    return 1;
  }
  return 0;
}

}  // namespace

SourceLines::SourceLines(const sortbench::lab::Entry& sort) {
  if (state() != nullptr) {
    backtrace_pcinfo(
        state(), reinterpret_cast<std::uintptr_t>(sort.counted), fileOf,
        [](void*, const char*, int) {}, &file_);
  }
}

unsigned SourceLines::now() const {
  if (file_.empty()) {
    return 0;
  }
  Search search{&file_, 0};
  backtrace_full(
      state(), 1, lineIn, [](void*, const char*, int) {}, &search);
  return search.line;
}

bool SourceLines::told() { return true; }

#else

SourceLines::SourceLines(const sortbench::lab::Entry&) {}

unsigned SourceLines::now() const { return 0; }

bool SourceLines::told() { return false; }

#endif

}  // namespace trace
