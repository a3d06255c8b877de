// The page that sortbench-trace --html writes, made at build time from the sources in page/:
// its markup, style and script, in two parts, the trace's JSON Lines going between them.
#pragma once

namespace page {

// Everything up to the trace's first line, in pieces, the last one null.
extern const char* const kBefore[];
// Everything after its last, in pieces, the last one null.
extern const char* const kAfter[];

}  // namespace page
