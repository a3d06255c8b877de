// The processor and compiler a run was made on, added to the context every report opens with,
// so that a figure or picture made from the report can say where it comes from.
#pragma once

#include <benchmark/benchmark.h>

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

// Adds "cpu", "compiler" and "build_type" to the report's context; must run before the
// benchmarks do. The build type is ours: the context's library_build_type is that of the
// installed Google Benchmark.
inline void addRunContext() {
  benchmark::AddCustomContext("cpu", cpuModel());
  benchmark::AddCustomContext("compiler", compilerName());
#ifdef SORTBENCH_BUILD_TYPE
  benchmark::AddCustomContext("build_type", SORTBENCH_BUILD_TYPE);
#endif
}

}  // namespace bench
