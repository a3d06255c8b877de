# The code beside the page's bars, read from the library's source when the page is made: each
# sort's routines as they stand in src/tris.cpp, and the line of each kind of step, found by the
# hook call that reports it. Included by page.cmake and page_parts.cmake; a routine or a line that is not found stops
# the build, so that the page never lights a line that moved.
#   sortbench_code_json(<src/tris.cpp> <out>): sets <out> to the JSON the page reads.

# Each sort's routines, in the order shown.
set(sortbench_code_routines
    "quicksort:triRapide,sousTriRapide,partition,permuter"
    "merge:triFusion,sousTriFusion,fusion,copySousTable"
    "insertion:triInsertion")
# Each step's line: sort|key|routine|anchor|text. The line is the first of the routine, from
# its anchor's line on (from its first line when there is none), that holds text; END is the
# routine's last line, where its frame ends. A text writes ';', '[' and ']' as their marks
# below.
set(sortbench_code_steps
    "quicksort|call|sousTriRapide||const hooks::Frame frame("
    "quicksort|return|sousTriRapide||END"
    "quicksort|start|partition||hooks::Partition hook("
    "quicksort|compare|partition||hook.comparison(i, j, x <= pivot)"
    "quicksort|exchange|partition||hook.exchange(i, j)"
    "quicksort|exchange-pivot|partition||hook.exchange(i, last)"
    "quicksort|end|partition||hook.end(middle)"
    "merge|call|sousTriFusion||const hooks::Call call("
    "merge|return-short|sousTriFusion|if (first + 1 >= size)|return"
    "merge|return|sousTriFusion||END"
    "merge|start|fusion||hooks::Merge hook("
    "merge|scratch-L|fusion||HeapArray ag = allocateArray(n1)"
    "merge|scratch-R|fusion||HeapArray ad = allocateArray(n2)"
    "merge|copy-L|fusion||copySousTable(A, ag.get(), first, n1)"
    "merge|copy-R|fusion||copySousTable(A, ad.get(), middle, n2)"
    "merge|compare-singles|fusion|if (n1 == 1 && n2 == 1)|const bool takeLeft = head < other"
    "merge|take-singles|fusion|if (n1 == 1 && n2 == 1)|out@open@0@close@ = takeLeft ? head"
    "merge|rest-singles|fusion|if (n1 == 1 && n2 == 1)|out@open@1@close@ = takeLeft ? other"
    "merge|compare-short|fusion|if (size - first < kBranchlessMergeMax)|const bool takeLeft = head"
    "merge|take-short|fusion|if (size - first < kBranchlessMergeMax)|*out++ = takeLeft ? head"
    "merge|compare-long|fusion||if (*left < *right)"
    "merge|take-long-L|fusion|if (*left < *right)|*out++ = *left++"
    "merge|take-long-R|fusion|if (*left < *right)|*out++ = *right++"
    "merge|rest-L|fusion||copyRun(left, out, restLeft)"
    "merge|rest-R|fusion||copyRun(right, out + restLeft,"
    "merge|end|fusion||hook.end()"
    "merge|release-L|fusion||ag.reset()"
    "merge|release-R|fusion||ad.reset()"
    "insertion|start|triInsertion||hook.keyStart(i)"
    "insertion|compare|triInsertion||hook.comparison(j, cle < A"
    "insertion|shift|triInsertion||= A@open@j - 1@close@"
    "insertion|land|triInsertion||= cle"
    "insertion|end|triInsertion||hook.placed(i, j)")

# What stands for ';', '[' and ']' while a line is an element of a CMake list.
set(sortbench_code_marks "@semicolon@" "@open@" "@close@")

function(sortbench_code_fail what)
  message(FATAL_ERROR "code.cmake: ${what}")
endfunction()

# Sets <out> to text as the elements of an array, raw literals of at most 4,000 characters each,
# then a null: adjacent literals would be joined into one, past the 65,536 characters that clang
# allows. For the page and each program's own parts of it alike.
function(sortbench_code_literal text out)
  string(FIND "${text}" ")page\"" at)
  if(NOT at EQUAL -1)
    sortbench_code_fail("a text of the page holds the literal's end, ')page\"'")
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

# A line that is only a static checker's directive, which says nothing of the algorithm: the
# code pane leaves it out, the other lines keeping their numbers.
set(sortbench_code_directive "^[ \t]*// cppcheck-suppress [^ ]+$")

# Sets <out> to the source's lines as a list, ';', '[' and ']' held by their marks.
function(sortbench_code_read source out)
  file(READ ${source} text)
  foreach(mark IN LISTS sortbench_code_marks)
    string(FIND "${text}" "${mark}" at)
    if(NOT at EQUAL -1)
      sortbench_code_fail("${source} holds '${mark}', which stands for a character here")
    endif()
  endforeach()
  string(REPLACE ";" "@semicolon@" text "${text}")
  string(REPLACE "[" "@open@" text "${text}")
  string(REPLACE "]" "@close@" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Sets <first> and <last> to the lines (from 0) where the routine <name> begins and ends: its
# definition at the start of a line, through the first line that is a lone "}".
function(sortbench_code_routine lines name first last)
  list(LENGTH lines count)
  set(begin -1)
  math(EXPR top "${count} - 1")
  foreach(k RANGE ${top})
    list(GET lines ${k} line)
    if(begin EQUAL -1 AND line MATCHES "^[A-Za-z][^(]*[ *&]${name}\\(.*[{}]$")
      set(begin ${k})
      if(line MATCHES "}$")
        break()
      endif()
    elseif(NOT begin EQUAL -1 AND line STREQUAL "}")
      set(${first} ${begin} PARENT_SCOPE)
      set(${last} ${k} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  if(begin EQUAL -1)
    sortbench_code_fail("no definition of ${name} in the library's source")
  endif()
  set(${first} ${begin} PARENT_SCOPE)
  set(${last} ${begin} PARENT_SCOPE)
endfunction()

# Sets <out> to the first line in [<from>, <to>] that holds <text>, or stops.
function(sortbench_code_find lines from to text what out)
  foreach(k RANGE ${from} ${to})
    list(GET lines ${k} line)
    string(FIND "${line}" "${text}" at)
    if(NOT at EQUAL -1)
      set(${out} ${k} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  sortbench_code_fail("no line holds '${text}' (${what})")
endfunction()

# Sets <out> to the line as a JSON string, its marks back to what they stand for and nothing in
# it that could end the page's element.
function(sortbench_code_string line out)
  string(REPLACE "@semicolon@" ";" line "${line}")
  string(REPLACE "@open@" "[" line "${line}")
  string(REPLACE "@close@" "]" line "${line}")
  string(REPLACE "\\" "\\\\" line "${line}")
  string(REPLACE "\"" "\\\"" line "${line}")
  string(REPLACE "<" "\\u003c" line "${line}")
  string(REPLACE "\t" "\\t" line "${line}")
  set(${out} "\"${line}\"" PARENT_SCOPE)
endfunction()

# Sets <out> to the JSON of one sort: its lines, each [source line number, text], the routines
# apart by [0, ""], and "at", each step's index among them.
function(sortbench_code_sort lines sort names out)
  set(shown "")
  set(json "")
  foreach(name IN LISTS names)
    sortbench_code_routine("${lines}" ${name} first last)
    set(range_${name} ${first} ${last})
    if(NOT json STREQUAL "")
      string(APPEND json ",[0,\"\"]")
      list(APPEND shown -1)
    endif()
    foreach(k RANGE ${first} ${last})
      list(GET lines ${k} line)
      if(line MATCHES "${sortbench_code_directive}")
        continue()
      endif()
      sortbench_code_string("${line}" text)
      math(EXPR number "${k} + 1")
      if(NOT json STREQUAL "")
        string(APPEND json ",")
      endif()
      string(APPEND json "[${number},${text}]")
      list(APPEND shown ${k})
    endforeach()
  endforeach()
  set(at "")
  foreach(step IN LISTS sortbench_code_steps)
    string(REPLACE "|" ";" fields "${step}")
    list(GET fields 0 owner)
    if(NOT owner STREQUAL sort)
      continue()
    endif()
    list(GET fields 1 key)
    list(GET fields 2 routine)
    list(GET fields 3 anchor)
    list(GET fields 4 text)
    if(NOT DEFINED range_${routine})
      sortbench_code_fail("${sort}'s ${key} is in ${routine}, which it does not show")
    endif()
    list(GET range_${routine} 0 from)
    list(GET range_${routine} 1 to)
    if(text STREQUAL "END")
      set(k ${to})
    else()
      if(NOT anchor STREQUAL "")
        sortbench_code_find("${lines}" ${from} ${to} "${anchor}" "${sort} ${key}" from)
      endif()
      sortbench_code_find("${lines}" ${from} ${to} "${text}" "${sort} ${key}" k)
    endif()
    list(FIND shown ${k} index)
    if(NOT at STREQUAL "")
      string(APPEND at ",")
    endif()
    string(APPEND at "\"${key}\":${index}")
  endforeach()
  set(${out} "\"${sort}\":{\"lines\":[${json}],\"at\":{${at}}}" PARENT_SCOPE)
endfunction()

function(sortbench_code_json source out)
  file(READ ${source} text)
  if(NOT text MATCHES "constexpr std::size_t kBranchlessMergeMax = ([0-9]+)")
    sortbench_code_fail("no kBranchlessMergeMax in ${source}")
  endif()
  set(json "{\"library\":{\"file\":\"src/tris.cpp\",\"branchlessMergeMax\":${CMAKE_MATCH_1}")
  sortbench_code_read(${source} lines)
  foreach(entry IN LISTS sortbench_code_routines)
    string(REGEX MATCH "^[a-z]+" sort "${entry}")
    string(REGEX REPLACE "^[a-z]+:" "" names "${entry}")
    string(REPLACE "," ";" names "${names}")
    sortbench_code_sort("${lines}" ${sort} "${names}" part)
    string(APPEND json ",${part}")
  endforeach()
  set(${out} "${json}}}" PARENT_SCOPE)
endfunction()
