# Compiler and linker settings shared by every target of the three builds.

add_library(calvex_warnings INTERFACE)
target_compile_options(calvex_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Werror -Wshadow -Wconversion -Wno-sign-conversion)

add_library(calvex_settings INTERFACE)
target_include_directories(calvex_settings INTERFACE ${CMAKE_SOURCE_DIR})
target_link_libraries(calvex_settings INTERFACE calvex_warnings)

# The three builds compute the same doubles: every operation is rounded to
# double, in SSE2 registers on 32-bit x86 too (x87 would keep 80 bits; every
# processor that runs a supported 32-bit Windows has SSE2), and no multiply
# and add are fused into one rounding, whatever -march allows. Directory-wide,
# so every target of the build gets them, GoogleTest and propertylib included.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i.86$")
  set(CALVEX_FLOAT_FLAGS -msse2 -mfpmath=sse)
endif()
list(APPEND CALVEX_FLOAT_FLAGS -ffp-contract=off)
add_compile_options(${CALVEX_FLOAT_FLAGS})
include(CheckCXXSourceCompiles)
list(JOIN CALVEX_FLOAT_FLAGS " " CMAKE_REQUIRED_FLAGS)
unset(CALVEX_DOUBLES_ROUNDED_AS_DOUBLES CACHE)
check_cxx_source_compiles([[
#include <cfloat>
#if FLT_EVAL_METHOD != 0
#error "doubles are evaluated in extended precision"
#endif
int main() { return 0; }]] CALVEX_DOUBLES_ROUNDED_AS_DOUBLES)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT CALVEX_DOUBLES_ROUNDED_AS_DOUBLES)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} evaluates doubles in extended precision (FLT_EVAL_METHOD != 0), "
    "so this build would compute other numbers than the others")
endif()

if(WIN32)
  # Only system DLLs at run time: the C and C++ runtimes and winpthread are
  # linked in, so a module loads from any folder.
  target_link_options(calvex_settings INTERFACE -static)
  target_compile_definitions(calvex_settings INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
endif()

if(CALVEX_SANITIZE)
  set(CALVEX_SANITIZER_FLAGS -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  # GCC 12 reports false "maybe uninitialized" warnings inside libstdc++
  # (std::regex, std::function) once the sanitizers instrument it.
  target_compile_options(calvex_settings INTERFACE ${CALVEX_SANITIZER_FLAGS} -Wno-maybe-uninitialized)
  target_link_options(calvex_settings INTERFACE ${CALVEX_SANITIZER_FLAGS})
endif()

# Everything a build produces lands in one folder, so that EXEs find DLLs.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# A loadable module named exactly `name` + the platform's suffix (no "lib"
# prefix), as hosts and the bridge's library search expect.
function(calvex_module_naming target name)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${name} SUFFIX ${CALVEX_MODULE_SUFFIX})
  if(WIN32)
    set_target_properties(${target} PROPERTIES IMPORT_PREFIX "lib" IMPORT_SUFFIX ".dll.a")
  endif()
endfunction()

# Copies a built file into this build's dist/ folder after every build.
function(calvex_stage target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CALVEX_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${target}> ${CALVEX_DIST_DIR}/${ARGN}
    VERBATIM)
endfunction()

# A property library: a plain C DLL (or shared object) whose exports are
# found by undecorated name. Its file name is set by the caller.
function(calvex_property_library target file_name)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${file_name} SUFFIX ${CALVEX_MODULE_SUFFIX})
  target_link_libraries(${target} PRIVATE calvex_settings)
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    # stdcall exports as "setOp", not "setOp@20".
    target_link_options(${target} PRIVATE -Wl,--kill-at)
  endif()
endfunction()
