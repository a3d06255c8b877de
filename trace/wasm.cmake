# The page's own routines: the counting build of the library with sortbench-trace's recorder and
# JSON Lines writer, and the lab's counted run with the program's lab sorts, compiled again to
# WebAssembly by clang with the WASI C and C++ libraries, for the page to sort arrays typed or
# drawn in it. A project of its own (trace/wasm/), configured with the wasm32-wasi toolchain
# file and built as an external project of this one for each program (sortbench_page_parts).
# Included from trace/CMakeLists.txt; an optional part (SORTBENCH_PAGE_ROUTINES), checked by
# building the project's probe. Sets SORTBENCH_PAGE_ROUTINES_PROJECT, and
# SORTBENCH_PAGE_ROUTINES_ARGS when the toolchain works.

sortbench_part_option(SORTBENCH_PAGE_ROUTINES AUTO
                      "Give the trace's page the routines, compiled to WebAssembly")
set(SORTBENCH_WASI_SYSROOT /usr CACHE PATH "Where the WASI C and C++ libraries are")
set(sortbench_wasm_packages "clang lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 \
libclang-rt-14-dev-wasm32")
set(sortbench_wasm_ok OFF)
if(NOT SORTBENCH_PAGE_ROUTINES STREQUAL "OFF")
  find_program(SORTBENCH_WASM_CXX NAMES clang++ clang++-14 clang++-15 clang++-16)
  find_program(SORTBENCH_BASE64 base64)
  # What the module's project is configured with, for the probe as for the module; its flags
  # are its own, not the host compiler's from CXXFLAGS or LDFLAGS.
  set(sortbench_wasm_args
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/wasm32-wasi.cmake
      -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS=
      -DSORTBENCH_WASM_CXX=${SORTBENCH_WASM_CXX} -DSORTBENCH_WASI_SYSROOT=${SORTBENCH_WASI_SYSROOT}
      -DSORTBENCH_SOURCE_DIR=${PROJECT_SOURCE_DIR} -DSORTBENCH_INCLUDE_DIR=${sortbench_include})
  sortbench_wasm_links(${CMAKE_CURRENT_SOURCE_DIR}/wasm ${CMAKE_CURRENT_BINARY_DIR}/routines-probe
                       probe "" links ${sortbench_wasm_args})
  if(SORTBENCH_BASE64 AND links)
    set(sortbench_wasm_ok ON)
  endif()
endif()
sortbench_part(SORTBENCH_PAGE_MODULE_BUILT SORTBENCH_PAGE_ROUTINES "${sortbench_wasm_ok}"
               "clang++ with the WASI C and C++ libraries" "${sortbench_wasm_packages}"
               "the trace page's own routines (WebAssembly)")

# The module's own units, natively, for the static checks only: the compilation database lists
# them.
include(wasm/units.cmake)
list(TRANSFORM sortbench_routines_own PREPEND ${PROJECT_SOURCE_DIR}/)
add_library(sortbench_page_module_check OBJECT EXCLUDE_FROM_ALL ${sortbench_routines_own})
target_include_directories(sortbench_page_module_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(sortbench_page_module_check PRIVATE sortbench_instrumented_lib sortbench_lab
                                                          sortbench_warnings)

# A program's routines are its own, with its lab sorts (sortbench_page_parts in
# cmake/lab.cmake): what they are built with, once the toolchain is known to work.
set(SORTBENCH_PAGE_ROUTINES_PROJECT ${CMAKE_CURRENT_SOURCE_DIR}/wasm)
set(SORTBENCH_PAGE_ROUTINES_ARGS "")
if(SORTBENCH_PAGE_MODULE_BUILT)
  set(SORTBENCH_PAGE_ROUTINES_ARGS ${sortbench_wasm_args} -DSORTBENCH_WERROR=${SORTBENCH_WERROR})
endif()
