# sortbench_add_sort(NAME SOURCE...): builds a lab sort's sources, which register it with
# SORTBENCH_LAB_SORT, into the programs that take lab sorts by name. In this tree those are
# sortbench-counts, sortbench-sweep-cell, sortbench-trace and the benchmark suite; in a project
# that found the installed package, sortbench-counts, sortbench-sweep-cell and sortbench-trace
# of its own, made at the first call, in that call's build folder.
#
# NAME is the one the sources register with SORTBENCH_LAB_SORT, and none of the library's
# sorts' (insertion, quicksort, merge): otherwise the configure stops, in one line that names
# the two.
#
# The sources become an object library, linked into each program whole: a static library's
# registering objects, which nothing refers to, would be left out by the linker.

# A lab sort lands as the library's routines do, every function and loop on a 64-byte line, so
# that it is timed beside them on equal terms: unaligned, the same 198 instructions of a merge
# came out 6 % slower at one placement than at another.
if(NOT DEFINED SORTBENCH_PLACEMENT_OPTIONS)
  set(SORTBENCH_PLACEMENT_OPTIONS -falign-functions=64 -falign-loops=64)
endif()

# The lab's programs, each with the part of the package its main comes from.
set(SORTBENCH_LAB_PROGRAMS sortbench-counts=sortbench::counts_program
                           sortbench-sweep-cell=sortbench::sweep_cell_program
                           sortbench-trace=sortbench::trace_program
                           sortbench_bench=)

# The script that makes a sortbench-trace's own parts of its page: beside this file where the
# package is installed, in trace/ in the tree.
set(SORTBENCH_PAGE_PARTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/page_parts.cmake)
if(NOT EXISTS ${SORTBENCH_PAGE_PARTS_SCRIPT})
  set(SORTBENCH_PAGE_PARTS_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/../trace/page_parts.cmake)
endif()
# The script includes code.cmake from beside it: a change there makes the parts again too.
get_filename_component(sortbench_page_parts_dir ${SORTBENCH_PAGE_PARTS_SCRIPT} DIRECTORY)
# The page's routines' project, installed beside this file with their archive under the
# libraries; in the tree, trace/wasm.cmake sets these once it knows the toolchain works.
set(sortbench_package_routines ${CMAKE_CURRENT_LIST_DIR}/page-routines)

# The library's sorts, whose names no lab sort may take.
set(SORTBENCH_LIBRARY_SORTS insertion quicksort merge)

# sortbench_lab_error(TEXT...): stops the configure with TEXT, one line as it stands (a message
# that starts with a blank is not wrapped).
function(sortbench_lab_error)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR " ${text}")
endfunction()

# Makes the lab sort NAME's object library from its sources, for the programs, or a test, to
# link.
function(sortbench_lab_sort_objects name)
  if(NOT name MATCHES "^[a-z][a-z0-9_]*$")
    sortbench_lab_error("sortbench_add_sort: '${name}' is not a lab sort's name: lower case "
                        "letters, digits and _, from a letter")
  endif()
  if(name IN_LIST SORTBENCH_LIBRARY_SORTS)
    list(JOIN SORTBENCH_LIBRARY_SORTS ", " taken)
    list(JOIN ARGN " " sources)
    sortbench_lab_error("sortbench_add_sort(${name} ${sources}): '${name}' is the library's sort "
                        "of that name: a lab sort takes another, none of ${taken}")
  endif()
  if(NOT ARGN)
    sortbench_lab_error("sortbench_add_sort(${name}): give the sort's sources")
  endif()
  add_library(sortbench_sort_${name} OBJECT ${ARGN})
  target_link_libraries(sortbench_sort_${name} PUBLIC sortbench::lab)
  # With debug lines, which change no instruction of the code timed, so that a trace can tell
  # the line of each operation.
  target_compile_options(sortbench_sort_${name} PRIVATE ${SORTBENCH_PLACEMENT_OPTIONS} -g)
  if(TARGET sortbench_warnings)
    target_link_libraries(sortbench_sort_${name} PRIVATE sortbench_warnings)
  endif()
endfunction()

# The programs this project has that take lab sorts, made from the package's parts where this
# project has none of its own; a sortbench-trace made so gets the parts of its page that are
# its own.
function(sortbench_lab_programs out)
  set(programs "")
  foreach(pair IN LISTS SORTBENCH_LAB_PROGRAMS)
    string(REGEX REPLACE "=.*" "" program "${pair}")
    string(REGEX REPLACE "^[^=]*=" "" part "${pair}")
    if(NOT TARGET ${program} AND part AND TARGET ${part})
      add_executable(${program})
      target_link_libraries(${program} PRIVATE ${part})
      if(part STREQUAL "sortbench::trace_program")
        sortbench_package_routines()
        sortbench_page_parts(${program})
      endif()
    endif()
    if(TARGET ${program})
      list(APPEND programs ${program})
    endif()
  endforeach()
  set(${out} ${programs} PARENT_SCOPE)
endfunction()

# The names the sources register with SORTBENCH_LAB_SORT, each at the start of a line, in out,
# and in read whether any source was there to read: one made at build time is not, yet.
function(sortbench_registered_names out read)
  set(names "")
  set(any OFF)
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(EXISTS "${path}" AND NOT IS_DIRECTORY "${path}")
      set(any ON)
      file(STRINGS "${path}" lines REGEX "^[ \t]*SORTBENCH_LAB_SORT[ \t]*\\(")
      foreach(line IN LISTS lines)
        if(line MATCHES "SORTBENCH_LAB_SORT[ \t]*\\([ \t]*([A-Za-z0-9_]+)")
          list(APPEND names "${CMAKE_MATCH_1}")
        endif()
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} ${names} PARENT_SCOPE)
  set(${read} ${any} PARENT_SCOPE)
endfunction()

# Stops the configure unless the sources register the one sort name, the name every program
# then takes: under another, the sort would answer to a name no one asked for.
function(sortbench_check_registration name)
  sortbench_registered_names(names read ${ARGN})
  list(JOIN ARGN " " sources)
  set(others ${names})
  list(REMOVE_ITEM others ${name})
  list(JOIN others "', '" others)
  if(others)
    sortbench_lab_error("sortbench_add_sort(${name} ${sources}): its SORTBENCH_LAB_SORT "
                        "registers '${others}', not '${name}': give the sort one name in both")
  elseif(read AND NOT names)
    sortbench_lab_error("sortbench_add_sort(${name} ${sources}): no SORTBENCH_LAB_SORT(${name}, "
                        "...) at the start of a line in its sources")
  endif()
endfunction()

# sortbench_lab_program_sort(PROGRAM NAME SOURCE...): notes that PROGRAM holds the lab sort
# NAME, from SOURCEs: the page of a sortbench-trace shows its code, and its routines sort with it.
function(sortbench_lab_program_sort program name)
  set(paths "")
  foreach(source IN LISTS ARGN)
    get_filename_component(path "${source}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND paths "${path}")
  endforeach()
  list(JOIN paths "," joined)
  set_property(TARGET ${program} APPEND PROPERTY SORTBENCH_LAB_SORTS "${name}=${joined}")
  set_property(TARGET ${program} APPEND PROPERTY SORTBENCH_LAB_SOURCES ${paths})
endfunction()

# sortbench_page_parts(PROGRAM [NO_ROUTINES]): gives the sortbench-trace PROGRAM the parts of its
# page that are its own, made at build time from the lab sorts noted for it (above): their code,
# and, where SORTBENCH_PAGE_ROUTINES_ARGS says the toolchain works and NO_ROUTINES does not ask
# otherwise, its own routines, the library's and its lab sorts compiled to WebAssembly by the
# routines' project (SORTBENCH_PAGE_ROUTINES_PROJECT), configured with those arguments.
function(sortbench_page_parts program)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_ROUTINES" "" "")
  set(parts ${CMAKE_CURRENT_BINARY_DIR}/${program}_page_parts.cpp)
  set(sources "$<TARGET_PROPERTY:${program},SORTBENCH_LAB_SOURCES>")
  set(module "")
  set(depends "")
  if(SORTBENCH_PAGE_ROUTINES_ARGS AND NOT arg_NO_ROUTINES)
    include(ExternalProject)
    # Built on every build: the module's own build finds what changed and relinks only then.
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${program}-routines)
    ExternalProject_Add(${program}_routines
      SOURCE_DIR ${SORTBENCH_PAGE_ROUTINES_PROJECT}
      PREFIX ${dir}-project
      BINARY_DIR ${dir}
      CMAKE_ARGS ${SORTBENCH_PAGE_ROUTINES_ARGS} "-DSORTBENCH_LAB_SOURCES=$<JOIN:${sources},|>"
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${dir}/routines.wasm
      INSTALL_COMMAND "")
    set(module -DMODULE=${dir}/routines.wasm -DBASE64=${SORTBENCH_BASE64})
    set(depends ${dir}/routines.wasm ${program}_routines)
    set_property(TARGET ${program} PROPERTY SORTBENCH_PAGE_ROUTINES_DIR ${dir})
  endif()
  add_custom_command(
    OUTPUT ${parts}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${parts}
            "-DLAB=$<JOIN:$<TARGET_PROPERTY:${program},SORTBENCH_LAB_SORTS>,|>"
            -DROOT=${CMAKE_SOURCE_DIR} -DLIT=${SORTBENCH_OPERATION_LINES_BUILT} ${module}
            -P ${SORTBENCH_PAGE_PARTS_SCRIPT}
    DEPENDS ${SORTBENCH_PAGE_PARTS_SCRIPT} ${sortbench_page_parts_dir}/code.cmake ${sources}
            ${depends}
    COMMENT "Making ${program}'s own parts of its page"
    VERBATIM)
  target_sources(${program} PRIVATE ${parts})
endfunction()

# sortbench_wasm_links(SOURCE PROBE TARGET KEY OUT ARGS...): sets OUT to whether the routines'
# project in SOURCE configures in PROBE with ARGS and builds TARGET there (all when empty). A
# configure of its own, not try_compile, whose projects take this build's compiler. A success is
# kept for the compiler, the sysroot and KEY; a failure is tried again next time.
function(sortbench_wasm_links source probe target key out)
  set(${out} OFF PARENT_SCOPE)
  if(NOT SORTBENCH_WASM_CXX)
    return()
  endif()
  set(key "${SORTBENCH_WASM_CXX};${SORTBENCH_WASI_SYSROOT};${key}")
  if(NOT SORTBENCH_WASM_LINKS_FOR STREQUAL key)
    execute_process(COMMAND ${CMAKE_COMMAND} --fresh -G ${CMAKE_GENERATOR} -S ${source} -B ${probe}
                            ${ARGN}
                    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
    set(build --build ${probe})
    if(NOT target STREQUAL "")
      list(APPEND build --target ${target})
    endif()
    if(failed EQUAL 0)
      execute_process(COMMAND ${CMAKE_COMMAND} ${build} RESULT_VARIABLE failed
                      OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(NOT failed EQUAL 0)
      return()
    endif()
    set(SORTBENCH_WASM_LINKS_FOR "${key}" CACHE INTERNAL "The compiler and sysroot that link")
  endif()
  set(${out} ON PARENT_SCOPE)
endfunction()

# In a project of one's own, whether the installed routines can be built into a module here:
# the routines' project configured and built once, without lab sorts, with the toolchain file
# the package holds. Where they can, sets SORTBENCH_PAGE_ROUTINES_PROJECT and _ARGS for
# sortbench_page_parts; where not, says so in one line, and the page plays command-line traces.
macro(sortbench_package_routines)
  set(archive ${SORTBENCH_PACKAGE_ROUTINES})
  set(include ${SORTBENCH_PACKAGE_INCLUDE_DIR})
  find_program(SORTBENCH_WASM_CXX NAMES clang++ clang++-14 clang++-15 clang++-16)
  find_program(SORTBENCH_BASE64 base64)
  set(SORTBENCH_WASI_SYSROOT /usr CACHE PATH "Where the WASI C and C++ libraries are")
  set(args -DCMAKE_TOOLCHAIN_FILE=${sortbench_package_routines}/wasm32-wasi.cmake
           -DCMAKE_CXX_FLAGS= -DCMAKE_EXE_LINKER_FLAGS= -DSORTBENCH_WASM_CXX=${SORTBENCH_WASM_CXX}
           -DSORTBENCH_WASI_SYSROOT=${SORTBENCH_WASI_SYSROOT}
           -DSORTBENCH_ROUTINES_ARCHIVE=${archive} -DSORTBENCH_INCLUDE_DIR=${include})
  set(links OFF)
  if(EXISTS ${archive})
    sortbench_wasm_links(${sortbench_package_routines} ${CMAKE_BINARY_DIR}/sortbench-routines-probe
                         "" "${archive}" links ${args})
  endif()
  if(SORTBENCH_BASE64 AND links)
    set(SORTBENCH_PAGE_ROUTINES_PROJECT ${sortbench_package_routines})
    set(SORTBENCH_PAGE_ROUTINES_ARGS ${args})
  elseif(NOT EXISTS ${archive})
    message(STATUS "sortbench: the page of sortbench-trace plays the command line's traces: the "
                   "package was built without its routines")
  else()
    message(STATUS "sortbench: the page of sortbench-trace plays the command line's traces: its "
                   "own routines need clang++ with the WASI C and C++ libraries (Debian packages: "
                   "clang lld wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 "
                   "libclang-rt-14-dev-wasm32)")
  endif()
endmacro()

function(sortbench_add_sort name)
  sortbench_lab_sort_objects(${name} ${ARGN})
  sortbench_check_registration(${name} ${ARGN})
  if(NOT CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$"
     AND NOT CMAKE_CONFIGURATION_TYPES)
    message(WARNING "sortbench_add_sort(${name}): the build type is '${CMAKE_BUILD_TYPE}', so "
                    "the sort is timed unoptimized; configure with -DCMAKE_BUILD_TYPE=Release")
  endif()
  sortbench_lab_programs(programs)
  foreach(program IN LISTS programs)
    target_link_libraries(${program} PRIVATE sortbench_sort_${name})
    sortbench_lab_program_sort(${program} ${name} ${ARGN})
  endforeach()
endfunction()
