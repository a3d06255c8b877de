// The two entry points of a C++ throw, which the WebAssembly C++ runtime leaves out: a throw
// stops the module with a trap, after which the page makes a fresh instance. The page's arrays
// are small: the routines throw only when memory runs out.
#include <cstddef>

// NOLINTBEGIN(bugprone-reserved-identifier): the names the compiler calls for a throw.
extern "C" void* __cxa_allocate_exception(std::size_t) noexcept { __builtin_trap(); }

extern "C" [[noreturn]] void __cxa_throw(void*, void*, void (*)(void*)) { __builtin_trap(); }
// NOLINTEND(bugprone-reserved-identifier)
