# The page's own routines: the counting build of the library with sortbench-trace's recorder and
# JSON Lines writer, compiled again to WebAssembly by clang with the WASI C and C++ libraries, for
# the page to sort arrays typed or drawn in it. Included from trace/CMakeLists.txt; an optional
# part (SORTBENCH_PAGE_ROUTINES), checked by linking a probe. Sets SORTBENCH_PAGE_MODULE to the
# module's path when it is built.

sortbench_part_option(SORTBENCH_PAGE_ROUTINES AUTO
                      "Give the trace's page the routines, compiled to WebAssembly")
set(SORTBENCH_WASI_SYSROOT /usr CACHE PATH "Where the WASI C and C++ libraries are")
set(sortbench_wasm_packages "clang lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 \
libclang-rt-14-dev-wasm32")
set(sortbench_wasm_target --target=wasm32-wasi --sysroot=${SORTBENCH_WASI_SYSROOT})
set(sortbench_wasm_ok OFF)
if(NOT SORTBENCH_PAGE_ROUTINES STREQUAL "OFF")
  find_program(SORTBENCH_WASM_CXX NAMES clang++ clang++-14 clang++-15 clang++-16)
  find_program(SORTBENCH_BASE64 base64)
  # A success is kept for this compiler and sysroot; a failure is tried again next time.
  set(key "${SORTBENCH_WASM_CXX};${SORTBENCH_WASI_SYSROOT}")
  if(SORTBENCH_WASM_CXX AND NOT SORTBENCH_WASM_LINKS_FOR STREQUAL key)
    execute_process(
      COMMAND ${SORTBENCH_WASM_CXX} ${sortbench_wasm_target} -std=c++20 -mexec-model=reactor
              -Wl,--export=probe ${CMAKE_CURRENT_SOURCE_DIR}/wasm/probe.cpp
              ${CMAKE_CURRENT_SOURCE_DIR}/wasm/no_exceptions.cpp
              -o ${CMAKE_CURRENT_BINARY_DIR}/probe.wasm
      RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    if(failed EQUAL 0)
      set(SORTBENCH_WASM_LINKS_FOR "${key}" CACHE INTERNAL "The compiler and sysroot that link")
    endif()
  endif()
  if(SORTBENCH_BASE64 AND SORTBENCH_WASM_LINKS_FOR STREQUAL key)
    set(sortbench_wasm_ok ON)
  endif()
endif()
sortbench_part(SORTBENCH_PAGE_MODULE_BUILT SORTBENCH_PAGE_ROUTINES "${sortbench_wasm_ok}"
               "clang++ with the WASI C and C++ libraries" "${sortbench_wasm_packages}"
               "the trace page's own routines (WebAssembly)")

# The module's units, natively, for the static checks only: the compilation database lists them.
set(sortbench_wasm_own wasm/entry.cpp wasm/glibc_rand.cpp wasm/no_exceptions.cpp)
add_library(sortbench_page_module_check OBJECT EXCLUDE_FROM_ALL ${sortbench_wasm_own})
target_include_directories(sortbench_page_module_check PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(sortbench_page_module_check PRIVATE sortbench_instrumented_lib
                                                          sortbench_warnings)

set(SORTBENCH_PAGE_MODULE "")
if(NOT SORTBENCH_PAGE_MODULE_BUILT)
  return()
endif()
# The units of the counting build that the trace needs, its writer without the page, and the
# module's own; each compiled by one command, then linked once.
set(units src/tris.cpp src/utils.cpp instrumented/counters.cpp common/check.cpp trace/steps.cpp
          trace/output.cpp)
foreach(unit IN LISTS sortbench_wasm_own)
  list(APPEND units trace/${unit})
endforeach()
set(compile ${SORTBENCH_WASM_CXX} ${sortbench_wasm_target} -std=c++20 -O2 -DNDEBUG
            -DSORTBENCH_INSTRUMENTED -Wall -Wextra -Wpedantic -I${PROJECT_SOURCE_DIR}
            -I${sortbench_include} -I${PROJECT_SOURCE_DIR}/src
            -I${PROJECT_SOURCE_DIR}/instrumented -I${CMAKE_CURRENT_SOURCE_DIR})
if(SORTBENCH_WERROR)
  list(APPEND compile -Werror)
endif()
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/wasm)
set(objects "")
foreach(unit IN LISTS units)
  string(REPLACE "/" "_" name ${unit})
  set(object ${CMAKE_CURRENT_BINARY_DIR}/wasm/${name}.o)
  add_custom_command(
    OUTPUT ${object}
    COMMAND ${compile} -MD -MF ${object}.d -c ${PROJECT_SOURCE_DIR}/${unit} -o ${object}
    DEPENDS ${PROJECT_SOURCE_DIR}/${unit}
    DEPFILE ${object}.d
    COMMENT "Compiling ${unit} to WebAssembly"
    VERBATIM)
  list(APPEND objects ${object})
endforeach()
set(exports sort_count sort_name values_buffer trace_values trace_drawn trace_length)
list(TRANSFORM exports PREPEND -Wl,--export=)
set(SORTBENCH_PAGE_MODULE ${CMAKE_CURRENT_BINARY_DIR}/routines.wasm)
add_custom_command(
  OUTPUT ${SORTBENCH_PAGE_MODULE}
  COMMAND ${SORTBENCH_WASM_CXX} ${sortbench_wasm_target} -O2 -mexec-model=reactor
          -Wl,--gc-sections -Wl,--strip-all ${exports} ${objects} -o ${SORTBENCH_PAGE_MODULE}
  DEPENDS ${objects}
  COMMENT "Linking the page's routines"
  VERBATIM)
