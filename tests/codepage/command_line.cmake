# Texts on the staged calvex's command line in a locale's script: each one
# reaches the bridge, crosses into the property library in the ANSI code page
# (mc_putN stores the stream's label, mc_StrN returns it) and comes back. A
# character that the page lacks comes back as "?", not as a look-alike: the
# bridge converts without best-fit mapping.
#   cmake -DCALVEX=... [-DEMULATOR=...] -DLOCALE=ru_RU.UTF-8 -DPAGE=1251|932|UTF-8 -P command_line.cmake
# Wine takes the page from the locale's name, but decodes the command line in
# the Linux locale's character set: without the locale installed, the texts
# would arrive as ASCII, so its absence is a failure, not a skip.
cmake_minimum_required(VERSION 3.25)
foreach(var CALVEX LOCALE PAGE)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "command_line: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${CALVEX}")
  message(FATAL_ERROR "command_line: ${CALVEX} does not exist (not built or not staged?)")
endif()

execute_process(COMMAND locale -a OUTPUT_VARIABLE installed RESULT_VARIABLE status)
string(TOLOWER "${installed}" installed)
string(REPLACE "utf-8" "utf8" installed "${installed}")
string(REPLACE "\n" ";" installed "${installed}")
string(TOLOWER "${LOCALE}" wanted)
string(REPLACE "utf-8" "utf8" wanted "${wanted}")
if(NOT status EQUAL 0 OR NOT wanted IN_LIST installed)
  message(FATAL_ERROR "command_line: the locale ${LOCALE} is not installed (scripts/setup generates it); "
    "without it the command line's texts arrive as ASCII")
endif()

# Pairs of a label and what comes back: text of the page's script, text of
# another script, and one character outside the page. "表" and "ソ" end in
# the byte of "\" in code page 932.
set(cyrillic "Метан жидкий")
set(japanese "メタン表ソ")
if(PAGE STREQUAL "1251")
  set(cases "${cyrillic}" "${cyrillic}" "жé" "ж?" "メタン" "???")
elseif(PAGE STREQUAL "932")
  set(cases "${japanese}" "${japanese}" "${cyrillic}" "${cyrillic}" "メタンé" "メタン?")
elseif(PAGE STREQUAL "UTF-8")
  set(cases "${cyrillic}" "${cyrillic}" "${japanese}" "${japanese}" "жé" "жé")
else()
  message(FATAL_ERROR "command_line: no cases for code page ${PAGE}")
endif()

set(expressions "")
set(expected "")
set(stream 0)
list(LENGTH cases count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  math(EXPR stream "${stream} + 1")
  list(GET cases ${i} label)
  list(GET cases ${j} back)
  list(APPEND expressions "mc_putN(${stream}, \"${label}\")" "mc_StrN(${stream})")
  string(APPEND expected "0\n\"${back}\"\n")
endforeach()

set(ENV{LC_ALL} "${LOCALE}")
get_filename_component(dir "${CALVEX}" DIRECTORY)
# EMULATOR is empty natively and expands to nothing.
execute_process(COMMAND ${EMULATOR} "${CALVEX}" eval ${expressions}
  WORKING_DIRECTORY "${dir}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors)
string(REPLACE "\r\n" "\n" actual "${actual}")
if(NOT status EQUAL 0 OR NOT errors STREQUAL "" OR NOT actual STREQUAL expected)
  message(NOTICE "LC_ALL=${LOCALE}, code page ${PAGE}\nexpected:\n${expected}actual (exit status ${status}):\n"
    "${actual}${errors}")
  message(FATAL_ERROR "command_line: the texts did not come back as expected (above)")
endif()
