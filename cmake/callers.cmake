# What the suite's other modules see of this one.
#
# The callers' headers live in include/tmquivw/ and are installed as they lie there, as
# include/tmquivw/NAME.h including each other as "tmquivw/NAME.h"; the module, its tests and a
# project that takes this one in as a subproject use the same names that callers use.
set(TMQUIVW_PUBLIC_INCLUDE_DIR ${PROJECT_SOURCE_DIR}/include)
set(TMQUIVW_PUBLIC_HEADERS
  ${TMQUIVW_PUBLIC_INCLUDE_DIR}/tmquivw/tmquivw.h
  ${TMQUIVW_PUBLIC_INCLUDE_DIR}/tmquivw/pi_ui_kvl.h
  ${TMQUIVW_PUBLIC_INCLUDE_DIR}/tmquivw/pi_string.h)
# <tmquivw/version.h>: the project's version (project() in CMakeLists.txt), for callers and tmqview,
# written into the build tree's include folder beside the sources' one.
set(TMQUIVW_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
set(TMQUIVW_VERSION_HEADER ${TMQUIVW_GENERATED_INCLUDE_DIR}/tmquivw/version.h)
file(CONFIGURE OUTPUT ${TMQUIVW_VERSION_HEADER} @ONLY CONTENT [[
/* The version of tmquivw that this header came with, written by CMake from the project's version. */
#pragma once

#define TMQUIVW_VERSION_MAJOR @PROJECT_VERSION_MAJOR@
#define TMQUIVW_VERSION_MINOR @PROJECT_VERSION_MINOR@
#define TMQUIVW_VERSION_PATCH @PROJECT_VERSION_PATCH@
#define TMQUIVW_VERSION "@PROJECT_VERSION@"
]])

# tmquivw::tmquivw in the build tree: the headers, the import library made from the .def file (on
# Linux the shared object) and PiString's static library, and the module built before anything
# that links it. The installed package gives a target of the same name
# (cmake/tmquivwConfig.cmake.in).
function(tmq_caller_target)
  add_library(tmquivw_callers INTERFACE)
  target_include_directories(tmquivw_callers INTERFACE ${TMQUIVW_PUBLIC_INCLUDE_DIR} ${TMQUIVW_GENERATED_INCLUDE_DIR})
  if(WIN32)
    target_link_libraries(tmquivw_callers INTERFACE tmquivw_imports tmq_common)
  else()
    target_link_libraries(tmquivw_callers INTERFACE tmquivw tmq_common)
  endif()
  target_compile_features(tmquivw_callers INTERFACE cxx_std_17)
  add_dependencies(tmquivw_callers tmquivw)
  add_library(tmquivw::tmquivw ALIAS tmquivw_callers)
endfunction()
