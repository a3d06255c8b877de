# Makes the parts of a sortbench-trace's page that are that program's own, as the C++ string
# constants page::kLabCode and page::kRoutines in OUTPUT (trace/page.hpp): the code of each lab
# sort it holds, read from the file that registers it, and the page's own routines, its
# WebAssembly module, as base64, where the build made one. Installed with the package, for the
# sortbench-trace that sortbench_add_sort makes in a project of one's own.
#   cmake -DOUTPUT=<parts.cpp> -DLAB=<name=source,...|...> -DROOT=<folder> [-DLIT=ON]
#         [-DMODULE=<routines.wasm> -DBASE64=<base64>] -P page_parts.cmake
# LAB lists each lab sort with its sources; a file is named from ROOT; LIT says that the
# program's traces give the line of each operation.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/code.cmake)

# Sets out to the JSON of the lab sort name, from its sources: the file that registers it with
# SORTBENCH_LAB_SORT (the first when none does), each of its lines as [number, text].
function(sortbench_parts_lab name sources out)
  string(REPLACE "," ";" sources "${sources}")
  list(GET sources 0 file)
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" registers REGEX "SORTBENCH_LAB_SORT[ \t]*\\([ \t]*${name}[ \t]*,")
    if(registers)
      set(file "${source}")
      break()
    endif()
  endforeach()
  sortbench_code_read("${file}" lines)
  set(json "")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "${sortbench_code_directive}")
      continue()
    endif()
    sortbench_code_string("${line}" text)
    if(NOT json STREQUAL "")
      string(APPEND json ",")
    endif()
    string(APPEND json "[${number},${text}]")
  endforeach()
  file(RELATIVE_PATH shown "${ROOT}" "${file}")
  if(shown MATCHES "^\\.\\.")
    get_filename_component(shown "${file}" NAME)
  endif()
  sortbench_code_string("${shown}" shown)
  set(lit false)
  if(LIT)
    set(lit true)
  endif()
  set(${out} "\"${name}\":{\"file\":${shown},\"lit\":${lit},\"lines\":[${json}]}" PARENT_SCOPE)
endfunction()

set(code "")
if(NOT LAB STREQUAL "")
  string(REPLACE "|" ";" sorts "${LAB}")
  foreach(sort IN LISTS sorts)
    string(REGEX REPLACE "=.*" "" name "${sort}")
    string(REGEX REPLACE "^[^=]*=" "" sources "${sort}")
    sortbench_parts_lab(${name} "${sources}" part)
    if(NOT code STREQUAL "")
      string(APPEND code ",")
    endif()
    string(APPEND code "${part}")
  endforeach()
  set(code "{${code}}")
endif()
sortbench_code_literal("${code}" code_literal)

set(module "")
if(MODULE)
  execute_process(COMMAND ${BASE64} -w0 ${MODULE} OUTPUT_VARIABLE module
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
sortbench_code_literal("${module}" module_literal)

file(WRITE ${OUTPUT}.new "// Made by page_parts.cmake: this program's lab sorts' code and routines.
namespace page {

extern const char* const kLabCode[];
extern const char* const kRoutines[];

const char* const kLabCode[] = {
${code_literal}};

const char* const kRoutines[] = {
${module_literal}};

}  // namespace page
")
# Rewritten only when it changes, so that nothing else is rebuilt for nothing.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
