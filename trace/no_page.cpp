// The page of a build without one (esbuild was not found to bundle its script): no piece, and
// sortbench-trace refuses --html.
#include "page.hpp"

namespace page {

const char* const kBefore[] = {nullptr};
const char* const kAfter[] = {nullptr};

}  // namespace page
