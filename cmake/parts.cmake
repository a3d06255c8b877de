# Optional parts of the build. Each part's option is AUTO (built when what it needs is found,
# else left out with one line saying which Debian packages bring it), ON (what it needs is
# required) or OFF.

# Declares the cache option <name>, AUTO/ON/OFF, and sets <name> to its value in upper case.
function(sortbench_part_option name default doc)
  set(${name} ${default} CACHE STRING "${doc}: AUTO, ON or OFF")
  set_property(CACHE ${name} PROPERTY TYPE STRING)
  set_property(CACHE ${name} PROPERTY STRINGS AUTO ON OFF)
  string(TOUPPER "${${name}}" value)
  if(value MATCHES "^(ON|YES|TRUE|Y|1)$")
    set(value ON)
  elseif(value MATCHES "^(OFF|NO|FALSE|N|0|)$")
    set(value OFF)
  elseif(NOT value STREQUAL "AUTO")
    message(FATAL_ERROR "sortbench: ${name} is '${${name}}'; use AUTO, ON or OFF")
  endif()
  set(${name} ${value} PARENT_SCOPE)
endfunction()

# Sets <out> to whether a part is built, from its option's mode and whether the dependency
# <dep> was found; <package> names the Debian packages that bring it, blank-separated. The
# reason a part is left out stays in the cache as <out>_LEFT_OUT, so that the Makefile can name
# it instead of running nothing.
function(sortbench_part out option found dep package what)
  set(built OFF)
  set(reason "")
  set(label "Debian package")
  if(package MATCHES " ")
    set(label "Debian packages")
  endif()
  if(${option} STREQUAL "OFF")
    set(reason "${option} is OFF")
  elseif(found)
    set(built ON)
  elseif(${option} STREQUAL "ON")
    message(FATAL_ERROR "sortbench: ${option}=ON needs ${dep}, which was not found "
                        "(${label}: ${package})")
  else()
    set(reason "${dep} not found (${label}: ${package})")
    message(STATUS "sortbench: ${what} left out: ${reason}")
  endif()
  set(${out} ${built} PARENT_SCOPE)
  set(${out}_LEFT_OUT "${reason}" CACHE INTERNAL "Why this part is not built")
endfunction()
