# Makes the page of sortbench-trace --html: page.html with its style sheets, its script and the
# library's code put inside it, cut where the trace, the lab sorts' code and the page's own
# routines go (each program's own: page_parts.cmake), as C++ string constants in OUTPUT.
#   cmake -DPAGE_DIR=<trace/page> -DSTYLES=<a.css,...> -DSCRIPT=<page.js bundled>
#         -DLIBRARY=<src/tris.cpp> -DOUTPUT=<page.cpp> -P page.cmake
#
# The script is the page's modules bundled by esbuild into one script from page/page.js, which
# page.html loads as a module (served over HTTP, the sources play as they are); here it goes
# inside the page as one <script>, so that the page fetches nothing.
cmake_minimum_required(VERSION 3.25)
file(READ ${PAGE_DIR}/page.html html)

# Replaces the one occurrence of `what` in html by `with`, or stops.
function(sortbench_page_put what with)
  string(FIND "${html}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "page.cmake: page.html has no '${what}'")
  endif()
  string(REPLACE "${what}" "${with}" html "${html}")
  set(html "${html}" PARENT_SCOPE)
endfunction()

# The style sheets, in the order of STYLES, as page.html links them, go into one <style>.
string(REPLACE "," ";" styles "${STYLES}")
set(links "")
set(css "")
foreach(name IN LISTS styles)
  file(READ ${PAGE_DIR}/${name} part)
  string(FIND "${part}" "</style" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "page.cmake: '</style' inside ${name} ends its element")
  endif()
  string(APPEND links "<link rel=\"stylesheet\" href=\"${name}\">\n")
  string(APPEND css "${part}")
endforeach()
sortbench_page_put("${links}" "<style>\n${css}</style>\n")

# The bundled script in place of the module that page.html loads.
file(READ ${SCRIPT} js)
string(FIND "${js}" "</script" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "page.cmake: '</script' inside the bundled script ends its element")
endif()
# The modules were strict; so is the one script that holds them.
sortbench_page_put("<script type=\"module\" src=\"page.js\"></script>\n"
                   "<script>\n\"use strict\";\n${js}</script>\n")
if(html MATCHES "<script[^>]* src=")
  message(FATAL_ERROR "page.cmake: page.html loads a script besides page.js")
endif()

# The routines' code, with the line of each step (code.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/code.cmake)
sortbench_code_json(${LIBRARY} code)
set(element "<script type=\"application/json\" id=\"code-text\">")
sortbench_page_put("${element}</script>" "${element}${code}</script>")

# The page in four pieces, cut inside the elements that take the trace, the lab sorts' code and
# the routines, in that order in page.html.
# Pieces are variables of their own, piece_0 to piece_2, then rest: a CMake list would part them
# at every ';' of the style and the script.
set(rest "${html}")
set(k 0)
foreach(id trace lab-code routines)
  string(REGEX MATCH "<script type=\"[^\"]*\" id=\"${id}\">" marker "${rest}")
  if(marker STREQUAL "")
    message(FATAL_ERROR "page.cmake: page.html has no <script> of id ${id}, or not in order")
  endif()
  string(FIND "${rest}" "${marker}" at)
  string(LENGTH "${marker}" length)
  math(EXPR cut "${at} + ${length}")
  string(SUBSTRING "${rest}" 0 ${cut} piece_${k})
  math(EXPR k "${k} + 1")
  string(SUBSTRING "${rest}" ${cut} -1 rest)
  string(FIND "${rest}" "</script>" close)
  string(SUBSTRING "${rest}" ${close} -1 rest)
endforeach()

set(names kBefore kAfterTrace kAfterLabCode)
set(constants "")
foreach(k RANGE 2)
  list(GET names ${k} name)
  sortbench_code_literal("${piece_${k}}" literal)
  string(APPEND constants "const char* const ${name}[] = {\n${literal}};\n\n")
endforeach()
sortbench_code_literal("${rest}" literal)
string(APPEND constants "const char* const kAfterRoutines[] = {\n${literal}};\n")

file(WRITE ${OUTPUT}.new "// Made by trace/page.cmake from trace/page/: edit those files, not this one.
#include \"page.hpp\"

namespace page {

${constants}
}  // namespace page
")
# Rewritten only when it changes, so that nothing else is rebuilt for nothing.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
