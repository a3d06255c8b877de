// The page that sortbench-trace --html writes: apart from the JSON Lines writer, so that a
// build of the writer without the page (the page's own WebAssembly routines) holds none of it.
#pragma once

#include <cstdio>
#include <functional>

namespace trace {

// Writes one page that holds the JSON Lines that traces writes to the stream it is given, each
// trace with every step, one after another, and the script that plays them side by side.
void writeHtml(const std::function<void(std::FILE*)>& traces, std::FILE* out);

// Whether this build holds the page: one configured without esbuild has none.
bool hasPage();

}  // namespace trace
