// The page of a build without one (esbuild was not found to bundle its script): no piece, and
// sortbench-trace refuses --html.
#include "page.hpp"

namespace page {

const char* const kBefore[] = {nullptr};
const char* const kAfterTrace[] = {nullptr};
const char* const kAfterLabCode[] = {nullptr};
const char* const kAfterRoutines[] = {nullptr};

}  // namespace page
