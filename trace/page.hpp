// The page that sortbench-trace --html writes, made at build time from the sources in page/:
// its markup, style and script in four parts, between which go the trace's JSON Lines, the lab
// sorts' code and the page's own routines, the last two each program's own (page_parts.cmake).
#pragma once

namespace page {

// Each part in pieces, the last one null: everything up to the trace's first line, from its
// end up to the lab sorts' code, from there up to the routines, and after them.
extern const char* const kBefore[];
extern const char* const kAfterTrace[];
extern const char* const kAfterLabCode[];
extern const char* const kAfterRoutines[];

// The program's own: its lab sorts' code as JSON, and its routines as base64, in pieces; none
// where the program has none.
extern const char* const kLabCode[];
extern const char* const kRoutines[];

}  // namespace page
