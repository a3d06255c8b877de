# Makes the page of sortbench-trace --html: page.html with page.css and page.js put inside it,
# cut where the trace goes, as two C++ string constants in OUTPUT.
#   cmake -DPAGE_DIR=<trace/page> -DOUTPUT=<page.cpp> -P page.cmake
file(READ ${PAGE_DIR}/page.html html)
file(READ ${PAGE_DIR}/page.css css)
file(READ ${PAGE_DIR}/page.js js)

# Replaces the one occurrence of `what` in html by `with`, or stops.
function(sortbench_page_put what with)
  string(FIND "${html}" "${what}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "page.cmake: page.html has no '${what}'")
  endif()
  string(REPLACE "${what}" "${with}" html "${html}")
  set(html "${html}" PARENT_SCOPE)
endfunction()

foreach(closing "</style" "</script")
  string(FIND "${css}${js}" "${closing}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "page.cmake: '${closing}' inside page.css or page.js ends its element")
  endif()
endforeach()
sortbench_page_put("<link rel=\"stylesheet\" href=\"page.css\">" "<style>\n${css}</style>")
sortbench_page_put("<script src=\"page.js\"></script>" "<script>\n${js}</script>")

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

# A string constant as raw literals of at most 4,000 characters each, which every compiler takes.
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
    string(APPEND literal "    R\"page(${piece})page\"\n")
    math(EXPR from "${from} + 4000")
  endwhile()
  if(literal STREQUAL "")
    set(literal "    \"\"\n")
  endif()
  set(${out} "${literal}" PARENT_SCOPE)
endfunction()
sortbench_page_literal("${before}" before_literal)
sortbench_page_literal("${after}" after_literal)

file(WRITE ${OUTPUT}.new "// Made by trace/page.cmake from trace/page/: edit those files, not this one.
#include \"page.hpp\"

namespace page {

const char* const kBefore =
${before_literal};

const char* const kAfter =
${after_literal};

}  // namespace page
")
# Rewritten only when it changes, so that nothing else is rebuilt for nothing.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
