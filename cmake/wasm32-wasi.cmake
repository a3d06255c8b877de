# CMake toolchain file for wasm32-wasi: clang with the WASI C and C++ libraries (Debian: clang
# lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32), for
# the trace page's own routines (trace/wasm/). SORTBENCH_WASM_CXX names the compiler (clang++
# on PATH unless given), SORTBENCH_WASI_SYSROOT the libraries' root (/usr, under which Debian
# keeps them in wasm32-wasi/ folders).
# CMake 3.25 has no WASI platform: Generic is a system without shared libraries, which WASI is.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
if(NOT SORTBENCH_WASM_CXX)
  set(SORTBENCH_WASM_CXX clang++)
endif()
if(NOT SORTBENCH_WASI_SYSROOT)
  set(SORTBENCH_WASI_SYSROOT /usr)
endif()
# The compiler checks' own projects read this file again: they need these two as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES SORTBENCH_WASM_CXX SORTBENCH_WASI_SYSROOT)

set(CMAKE_CXX_COMPILER ${SORTBENCH_WASM_CXX})
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)
set(CMAKE_SYSROOT ${SORTBENCH_WASI_SYSROOT})
# Programs are the build machine's; headers and libraries only the sysroot's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
