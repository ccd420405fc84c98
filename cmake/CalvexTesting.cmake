# GoogleTest in all three builds, and one CTest test per test executable
# (each loops over its cases: under Wine a launch is the expensive part).

if(WIN32)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
else()
  find_package(GTest REQUIRED)
endif()

# Each test executable writes a JUnit report there; scripts/test adds them up.
# Wine maps the Linux root to drive Z:.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-results)
if(WIN32)
  set(CALVEX_TEST_RESULTS Z:${CMAKE_BINARY_DIR}/test-results)
else()
  set(CALVEX_TEST_RESULTS ${CMAKE_BINARY_DIR}/test-results)
endif()

# calvex_add_gtest(target SOURCES ... [LIBRARIES ...] [ENVIRONMENT ...])
function(calvex_add_gtest target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES;ENVIRONMENT" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE calvex_settings GTest::gtest_main ${ARG_LIBRARIES})
  if(NOT WIN32)
    set_target_properties(${target} PROPERTIES BUILD_RPATH "$ORIGIN")
  endif()
  add_test(NAME ${target}
    COMMAND ${target} --gtest_brief=1 --gtest_output=xml:${CALVEX_TEST_RESULTS}/${target}.xml
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set_tests_properties(${target} PROPERTIES TIMEOUT 600)
  if(ARG_ENVIRONMENT)
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()
