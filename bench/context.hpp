// The processor and compiler a run was made on, and what on the machine moves timings, added to
// the context every report opens with, so that a figure or picture made from the report can say
// where it comes from.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

// Returns the processor's model name as the kernel gives it, or "unknown".
inline std::string cpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    const std::size_t colon = line.find(':');
    if (line.rfind("model name", 0) == 0 && colon != std::string::npos) {
      const std::size_t start = line.find_first_not_of(" \t", colon + 1);
      return start == std::string::npos ? "unknown" : line.substr(start);
    }
  }
  return "unknown";
}

// Returns the name and version of the compiler that built the suite.
inline std::string compilerName() {
#if defined(__clang__)
  return "clang++ " + std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) +
         "." + std::to_string(__clang_patchlevel__);
#elif defined(__GNUC__)
  return "g++ " __VERSION__;
#else
  return "unknown";
#endif
}

// Returns what on this machine moves timings, the line of the tree's tools/system-check --line,
// read at once; or why it is not known, which never stops the suite.
inline std::string systemLine() {
#ifdef SORTBENCH_SYSTEM_CHECK
  std::string command = "'";
  for (const char c : std::string(SORTBENCH_SYSTEM_CHECK)) {
    command += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  command += "' --line --interval 0 2>/dev/null </dev/null";
  FILE* tool = popen(command.c_str(), "r");
  if (tool == nullptr) {
    return "not read: tools/system-check could not be started";
  }
  std::string line;
  char part[256];
  while (std::fgets(part, sizeof part, tool) != nullptr) {
    line += part;
  }
  const int status = pclose(tool);
  while (!line.empty() && line.back() == '\n') {
    line.pop_back();
  }
  if (status == 0 && !line.empty()) {
    return line;
  }
#endif
  return "not read: tools/system-check did not run";
}

// Adds "cpu", "compiler", "build_type" and "system" to the report's context; must run before
// the benchmarks do. The build type is ours: the context's library_build_type is that of the
// installed Google Benchmark.
inline void addRunContext() {
  benchmark::AddCustomContext("cpu", cpuModel());
  benchmark::AddCustomContext("compiler", compilerName());
  benchmark::AddCustomContext("system", systemLine());
#ifdef SORTBENCH_BUILD_TYPE
  benchmark::AddCustomContext("build_type", SORTBENCH_BUILD_TYPE);
#endif
}

}  // namespace bench
