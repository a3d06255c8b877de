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
  target_compile_options(sortbench_sort_${name} PRIVATE ${SORTBENCH_PLACEMENT_OPTIONS})
  if(TARGET sortbench_warnings)
    target_link_libraries(sortbench_sort_${name} PRIVATE sortbench_warnings)
  endif()
endfunction()

# The programs this project has that take lab sorts, made from the package's parts where this
# project has none of its own.
function(sortbench_lab_programs out)
  set(programs "")
  foreach(pair IN LISTS SORTBENCH_LAB_PROGRAMS)
    string(REGEX REPLACE "=.*" "" program "${pair}")
    string(REGEX REPLACE "^[^=]*=" "" part "${pair}")
    if(NOT TARGET ${program} AND part AND TARGET ${part})
      add_executable(${program})
      target_link_libraries(${program} PRIVATE ${part})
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
  endforeach()
endfunction()
