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

bool hasPage() { return page::kBefore[0] != nullptr; }

void writeHtml(const std::function<void(std::FILE*)>& traces, std::FILE* out) {
  writePieces(page::kBefore, out);
  traces(out);
  writePieces(page::kAfterTrace, out);
  writePieces(page::kLabCode, out);
  writePieces(page::kAfterLabCode, out);
  writePieces(page::kRoutines, out);
  writePieces(page::kAfterRoutines, out);
}

}  // namespace trace
