# Makes the page of sortbench-trace --html: page.html with its style sheets and scripts put
# inside it, cut where the trace goes, as two C++ string constants in OUTPUT.
#   cmake -DPAGE_DIR=<trace/page> -DSTYLES=<a.css,...> -DSCRIPTS=<a.js,b.js,...>
#         -DLIBRARY=<src/tris.cpp>
#         -DOUTPUT=<page.cpp> [-DMODULE=<routines.wasm> -DBASE64=<base64>] -P page.cmake
#
# The script comes in parts, each a classic script that declares one name, a namespace made by
# a function called at once from the namespaces of parts before it. page.html loads them in the
# order of SCRIPTS, so that it plays opened from the source tree too; here they are joined in
# that order into one <script>, inside one function, which leaves no global behind. The parts
# that touch no page element also hand their namespace to module.exports when there is one, and
# take the parts before them from require() when those are not in scope: Node loads them as
# they are, for their tests.
cmake_minimum_required(VERSION 3.25)
file(READ ${PAGE_DIR}/page.html html)
# Reads the files that the comma-separated names list, in that order, from PAGE_DIR: their
# text joined in `text_out`, and in `tags_out` the lines of page.html that load them, each made
# from `tag` with NAME for the file's name. A file holding `closing` would end its element.
function(sortbench_page_parts names closing tag text_out tags_out)
  string(REPLACE "," ";" names "${names}")
  set(tags "")
  set(text "")
  foreach(name IN LISTS names)
    file(READ ${PAGE_DIR}/${name} part)
    string(FIND "${part}" "${closing}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "page.cmake: '${closing}' inside ${name} ends its element")
    endif()
    string(REPLACE "NAME" "${name}" line "${tag}")
    string(APPEND tags "${line}\n")
    string(APPEND text "${part}")
  endforeach()
  set(${text_out} "${text}" PARENT_SCOPE)
  set(${tags_out} "${tags}" PARENT_SCOPE)
endfunction()
# The style sheets, in the order of STYLES, as page.html links them, go into one <style>; the
# scripts, in the order of SCRIPTS, into one <script>.
sortbench_page_parts("${STYLES}" "</style" "<link rel=\"stylesheet\" href=\"NAME\">" css links)
sortbench_page_parts("${SCRIPTS}" "</script" "<script src=\"NAME\"></script>" js tags)

# Replaces the one occurrence of `what` in html by `with`, or stops.
function(sortbench_page_put what with)
  string(FIND "${html}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "page.cmake: page.html has no '${what}'")
  endif()
  string(REPLACE "${what}" "${with}" html "${html}")
  set(html "${html}" PARENT_SCOPE)
endfunction()

sortbench_page_put("${links}" "<style>\n${css}</style>\n")
# page.html loads the parts in the order given, one line each, and nothing else.
string(FIND "${html}" "${tags}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "page.cmake: page.html does not load ${SCRIPTS} in this order")
endif()
sortbench_page_put("${tags}" "<script>\n(function () {\n\"use strict\";\n${js}})();\n</script>\n")
string(FIND "${html}" "<script src=" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "page.cmake: page.html loads a script that is not in ${SCRIPTS}")
endif()

# The routines' code, with the line of each step (code.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/code.cmake)
sortbench_code_json(${LIBRARY} code)
set(element "<script type=\"application/json\" id=\"code-text\">")
sortbench_page_put("${element}</script>" "${element}${code}</script>")

# The page's own routines, when the build made them, go inside their element as base64.
if(MODULE)
  execute_process(COMMAND ${BASE64} -w0 ${MODULE} OUTPUT_VARIABLE module
                  COMMAND_ERROR_IS_FATAL ANY)
  set(element "<script type=\"application/wasm;base64\" id=\"routines\">")
  sortbench_page_put("${element}</script>" "${element}${module}</script>")
endif()

# The trace goes inside this element, as its text.
set(marker "<script type=\"application/x-ndjson\" id=\"trace\">")
string(FIND "${html}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "page.cmake: page.html has no '${marker}'")
endif()
string(LENGTH "${marker}" length)
math(EXPR cut "${at} + ${length}")
string(SUBSTRING "${html}" 0 ${cut} before)
string(SUBSTRING "${html}" ${cut} -1 after)
string(FIND "${after}" "</script>" close)
string(SUBSTRING "${after}" ${close} -1 after)

# A text as the elements of an array, raw literals of at most 4,000 characters each, then a null:
# adjacent literals would be joined into one, past the 65,536 characters that clang allows.
function(sortbench_page_literal text out)
  string(FIND "${text}" ")page\"" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "page.cmake: the page holds the literal's end, ')page\"'")
  endif()
  string(LENGTH "${text}" length)
  set(literal "")
  set(from 0)
  while(from LESS length)
    string(SUBSTRING "${text}" ${from} 4000 piece)
    string(APPEND literal "    R\"page(${piece})page\",\n")
    math(EXPR from "${from} + 4000")
  endwhile()
  string(APPEND literal "    nullptr\n")
  set(${out} "${literal}" PARENT_SCOPE)
endfunction()
sortbench_page_literal("${before}" before_literal)
sortbench_page_literal("${after}" after_literal)

file(WRITE ${OUTPUT}.new "// Made by trace/page.cmake from trace/page/: edit those files, not this one.
#include \"page.hpp\"

namespace page {

const char* const kBefore[] = {
${before_literal}};

const char* const kAfter[] = {
${after_literal}};

}  // namespace page
")
# Rewritten only when it changes, so that nothing else is rebuilt for nothing.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
