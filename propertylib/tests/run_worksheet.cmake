# Runs a worksheet with the staged calvex and compares its standard output
# with an expected file, exactly, after CRLF -> LF (calvex.exe under Wine
# writes CRLF). STATUS is the exit status expected, 0 unless given (a
# worksheet with a failing line on purpose exits with 1).
#   cmake -DCALVEX=... [-DEMULATOR=...] -DWORKSHEET=... -DEXPECTED=... [-DSTATUS=1] -P run_worksheet.cmake
foreach(var CALVEX WORKSHEET EXPECTED)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "run_worksheet: ${var} is not set")
  endif()
endforeach()
if(NOT EXISTS "${CALVEX}")
  message(FATAL_ERROR "run_worksheet: ${CALVEX} does not exist (not built or not staged?)")
endif()

get_filename_component(dir "${CALVEX}" DIRECTORY)
# EMULATOR is empty natively and expands to nothing.
execute_process(COMMAND ${EMULATOR} "${CALVEX}" run "${WORKSHEET}"
  WORKING_DIRECTORY "${dir}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE actual
  ERROR_VARIABLE errors)

file(READ "${EXPECTED}" expected)
string(REPLACE "\r\n" "\n" actual "${actual}")
string(REPLACE "\r\n" "\n" expected "${expected}")
string(REPLACE "\r\n" "\n" errors "${errors}")

if(NOT DEFINED STATUS OR "${STATUS}" STREQUAL "")
  set(STATUS 0)
endif()
if(NOT status EQUAL STATUS)
  message(NOTICE "${errors}")
  message(FATAL_ERROR "calvex run ${WORKSHEET} exited with ${status}, not ${STATUS} (its errors above)")
endif()
if(actual STREQUAL expected)
  return()
endif()

# Report each differing line as "-expected / +actual", with its number. Lines
# are split by hand: as CMake lists, "[" and ";" in values would regroup them.
function(split_lines text prefix)
  set(i 0)
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" end)
    if(end EQUAL -1)
      set(line_text "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${end} line_text)
      math(EXPR next "${end} + 1")
      string(SUBSTRING "${text}" ${next} -1 text)
    endif()
    math(EXPR i "${i} + 1")
    set(${prefix}_${i} "${line_text}" PARENT_SCOPE)
  endwhile()
  set(${prefix}_count ${i} PARENT_SCOPE)
endfunction()

split_lines("${actual}" actual)
split_lines("${expected}" expected)
set(n ${actual_count})
if(expected_count GREATER n)
  set(n ${expected_count})
endif()
set(report "")
foreach(i RANGE 1 ${n})
  set(a "<missing>")
  set(e "<missing>")
  if(NOT i GREATER actual_count)
    set(a "${actual_${i}}")
  endif()
  if(NOT i GREATER expected_count)
    set(e "${expected_${i}}")
  endif()
  if(NOT a STREQUAL e)
    string(APPEND report "line ${i}:\n-${e}\n+${a}\n")
  endif()
endforeach()
# NOTICE prints the lines as they are; FATAL_ERROR would reflow them.
message(NOTICE "${report}${errors}")
message(FATAL_ERROR "calvex run ${WORKSHEET}: output differs from ${EXPECTED} (lines above)")
