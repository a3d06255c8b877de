// What the page's routines need of a WebAssembly toolchain, linked at configure time: C++20 and
// its library, virtual calls, the heap and a stream into memory.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Base {
  Base() = default;
  Base(const Base&) = delete;
  Base& operator=(const Base&) = delete;
  virtual ~Base() = default;
  virtual int f() { return 1; }
};

struct Derived final : Base {
  int f() override { return 2; }
};

}  // namespace

extern "C" int probe(int n) {
  const std::vector<std::string> v(static_cast<std::size_t>(n), "x");
  Derived d;
  Base& b = d;
  char* text = nullptr;
  std::size_t length = 0;
  std::FILE* const f = open_memstream(&text, &length);
  std::fprintf(f, "%d %zu", b.f(), v.size());
  std::fclose(f);
  std::free(text);
  return static_cast<int>(length);
}
