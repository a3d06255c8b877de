#include "html.hpp"

#include "page.hpp"

namespace trace {

void writeHtml(const std::vector<Trace>& traces, const Origin& origin, std::FILE* out) {
  std::fputs(page::kBefore, out);
  for (const Trace& trace : traces) {
    writeJsonLines(trace, &trace == &traces.front() ? origin : Origin{}, true, out);
  }
  std::fputs(page::kAfter, out);
}

}  // namespace trace
