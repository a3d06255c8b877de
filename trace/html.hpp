// The page that sortbench-trace --html writes: apart from the JSON Lines writer, so that a
// build of the writer without the page (the page's own WebAssembly routines) holds none of it.
#pragma once

#include <cstdio>
#include <vector>

#include "output.hpp"
#include "steps.hpp"

namespace trace {

// Writes one page that holds each trace's JSON Lines with every step, one trace after another,
// the first with origin, and the script that plays them side by side.
void writeHtml(const std::vector<Trace>& traces, const Origin& origin, std::FILE* out);

}  // namespace trace
