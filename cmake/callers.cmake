# What the suite's other modules see of this one.
#
# The callers' headers are installed flat as include/tmquivw/NAME.h and include each other as
# "tmquivw/NAME.h". In the build tree the same folder is written at configure time, each file
# forwarding to its source, so that the module, its tests and a project that takes this one in
# as a subproject all use the names that callers use; the sources stay in their subject folders.
set(TMQUIVW_PUBLIC_HEADERS
  ${PROJECT_SOURCE_DIR}/module/tmquivw.h
  ${PROJECT_SOURCE_DIR}/shortcut/pi_ui_kvl.h
  ${PROJECT_SOURCE_DIR}/common/pi_string.h)
set(TMQUIVW_PUBLIC_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
foreach(header IN LISTS TMQUIVW_PUBLIC_HEADERS)
  get_filename_component(name ${header} NAME)
  file(CONFIGURE OUTPUT ${TMQUIVW_PUBLIC_INCLUDE_DIR}/tmquivw/${name}
       CONTENT "// Written by CMake: the build tree's view of ${name}.\n#include \"${header}\"\n")
endforeach()
# <tmquivw/version.h>: the project's version (project() in CMakeLists.txt), for callers and tmqview.
set(TMQUIVW_VERSION_HEADER ${TMQUIVW_PUBLIC_INCLUDE_DIR}/tmquivw/version.h)
file(CONFIGURE OUTPUT ${TMQUIVW_VERSION_HEADER} @ONLY CONTENT [[
// The version of tmquivw that this header came with, written by CMake from the project's version.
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
  target_include_directories(tmquivw_callers INTERFACE ${TMQUIVW_PUBLIC_INCLUDE_DIR})
  if(WIN32)
    target_link_libraries(tmquivw_callers INTERFACE tmquivw_imports tmq_common)
  else()
    target_link_libraries(tmquivw_callers INTERFACE tmquivw tmq_common)
  endif()
  target_compile_features(tmquivw_callers INTERFACE cxx_std_17)
  add_dependencies(tmquivw_callers tmquivw)
  add_library(tmquivw::tmquivw ALIAS tmquivw_callers)
endfunction()
