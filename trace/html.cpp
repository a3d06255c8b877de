#include "html.hpp"

#include "page.hpp"

namespace trace {
namespace {

// Writes pieces, up to the null that ends them, to out.
void writePieces(const char* const* pieces, std::FILE* out) {
  for (; *pieces != nullptr; ++pieces) {
    std::fputs(*pieces, out);
  }
}

}  // namespace

void writeHtml(const std::vector<Trace>& traces, const Origin& origin, std::FILE* out) {
  writePieces(page::kBefore, out);
  for (const Trace& trace : traces) {
    writeJsonLines(trace, &trace == &traces.front() ? origin : Origin{}, true, out);
  }
  writePieces(page::kAfter, out);
}

}  // namespace trace
