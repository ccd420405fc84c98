# The example worksheets that draw the README's pictures, as a user runs
# them, with their reports: the plot each writes must be the picture the
# README shows (docs/envelope.svg, docs/debutaniser-profile.svg,
# docs/propane-ph.svg; after a change to the property library,
# `scripts/calvex` rewrites them), and each
# report must be well-formed and hold its plot inline.
#   cmake -DCALVEX=... -DSOURCE=... -DWORK=... -P example_plot.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
find_program(XMLLINT xmllint REQUIRED)
foreach(example_and_picture flash:envelope.svg debutaniser:debutaniser-profile.svg propane-ph:propane-ph.svg)
  string(REPLACE ":" ";" pair "${example_and_picture}")
  list(GET pair 0 example)
  list(GET pair 1 picture)
  set(folder "${WORK}/${example}")
  file(MAKE_DIRECTORY "${folder}")
  execute_process(COMMAND "${CALVEX}" run "${SOURCE}/examples/${example}.calvex" --html report.html
    WORKING_DIRECTORY "${folder}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "example_plot: calvex exited ${status} on ${example}.calvex:\n${err}")
  endif()
  if(out MATCHES "(^|\n)0\n0\n")
    message(FATAL_ERROR "example_plot: ${example}.calvex prints set-up statuses:\n${out}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${folder}/${picture}" "${SOURCE}/docs/${picture}"
    RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "example_plot: docs/${picture} is not what ${example}.calvex draws now; run scripts/calvex "
      "to rewrite it, and commit it")
  endif()
  file(READ "${folder}/${picture}" svg)
  file(READ "${folder}/report.html" html)
  string(FIND "${html}" "${svg}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "example_plot: the report of ${example}.calvex does not hold its plot")
  endif()
  execute_process(COMMAND "${XMLLINT}" --noout --nonet "${folder}/report.html" "${folder}/${picture}"
    RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "example_plot: xmllint on ${example}.calvex's files: ${err}")
  endif()
endforeach()
