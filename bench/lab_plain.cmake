# cmake -DVARIANT=<variants/NAME.cpp> -DOUTPUT=<file> -P lab_plain.cmake: writes the lab sort of
# VARIANT again on long*, for the suite to time beside its long instantiation. Made from the
# variant's own source at build time, the copy cannot drift from it: the template's lines go,
# T becomes long, a lab::Scratch becomes bench::plain::Buffer (malloc), the whole lies in an
# unnamed namespace, and the sort that SORTBENCH_LAB_SORT registers is bench::plain::NAME, NAME
# being its function's. What the copy does not compile without the lab, it does not compile:
# it includes no lab header.
cmake_minimum_required(VERSION 3.25)
foreach(required VARIANT OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "lab_plain.cmake: give -D${required}=...")
  endif()
endforeach()
file(READ ${VARIANT} text)

# fail WHAT: the variant is not of the form this copy is made from.
function(fail what)
  message(FATAL_ERROR "lab_plain.cmake: ${VARIANT}: ${what}")
endfunction()

# Matched without the closing semicolon, which would part the match as a CMake list.
string(REGEX MATCHALL "\nSORTBENCH_LAB_SORT\\([a-z0-9_]+, *[A-Za-z0-9_:]+\\)" registrations
       "${text}")
list(LENGTH registrations count)
if(NOT count EQUAL 1)
  fail("registers ${count} sorts with SORTBENCH_LAB_SORT, at the start of a line; one is copied")
endif()
string(REGEX REPLACE ".*, *([A-Za-z0-9_:]+)\\)" "\\1" entry "${registrations}")
string(REGEX REPLACE ".*::" "" function "${entry}")
string(REPLACE "${registrations};" "" text "${text}")

foreach(line "#include <sortbench/lab.hpp>\n" "template <class T>\n")
  string(FIND "${text}" "${line}" at)
  if(at EQUAL -1)
    fail("holds no line '${line}'")
  endif()
  string(REPLACE "${line}" "" text "${text}")
endforeach()
string(REPLACE "sortbench::lab::Scratch<T>" "bench::plain::Buffer" text "${text}")
# A lab::Mark, which names a position for the trace, is nothing on long: its lines go, with
# the comment over them.
string(REGEX REPLACE "\n *// Shown under the array in a trace[^\n]*" "" text "${text}")
string(REGEX REPLACE "\n *// cppcheck-suppress unreadVariable\n *const sortbench::lab::Mark<T> [A-Za-z0-9_]+\([^;]*\);" "" text
       "${text}")
if(text MATCHES "sortbench::lab|SORTBENCH_")
  fail("uses more of the lab than its Scratch")
endif()
# T as a whole word; twice, for matches that share a character, as in (T, T).
foreach(pass 1 2)
  string(REGEX REPLACE "([^A-Za-z0-9_])T([^A-Za-z0-9_])" "\\1long\\2" text "${text}")
endforeach()

foreach(from "\nnamespace variants {\n" "\n}  // namespace variants\n")
  string(FIND "${text}" "${from}" at)
  if(at EQUAL -1)
    fail("holds no line '${from}'")
  endif()
endforeach()
string(REPLACE "\nnamespace variants {\n" "\nnamespace {\nnamespace variants {\n" text "${text}")
string(REPLACE "\n}  // namespace variants\n" "\n}  // namespace variants\n}  // namespace\n"
               text "${text}")

get_filename_component(name ${VARIANT} NAME)
set(copy "// Made by bench/lab_plain.cmake from variants/${name}: the lab sort on long*. Edit the\n")
string(APPEND copy "// variant, not this.\n#include \"lab_plain.hpp\"\n\n${text}\n")
string(APPEND copy "void bench::plain::${function}(long* A, std::size_t n) { ")
string(APPEND copy "variants::${function}(A, n); }\n")
file(WRITE ${OUTPUT} "${copy}")
