# Writes a linker version script from a module-definition file, so that the .def stays the one
# list of what a library exports on every platform: on ELF, which binds by name, the shared
# object shows exactly the names of its EXPORTS, and the ELF_ONLY names (comma-separated) beside
# them, and hides everything else.
# With LINK_SOURCE it also writes a C file that defines every name as an empty function: the
# source of a link-time library, which lets a caller's link check what the library exports.
#   cmake -DDEF_FILE=X.def [-DELF_ONLY=NAME,NAME] -DOUTPUT=X.map [-DLINK_SOURCE=X.c] -P version_script.cmake
file(READ "${DEF_FILE}" content)
# A ";" starts a comment in a .def file, and would split a CMake list: made a "#" first.
string(REPLACE ";" "#" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

set(in_exports FALSE)
set(names "")
set(functions "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  elseif(line MATCHES "^EXPORTS$")
    set(in_exports TRUE)
  elseif(NOT in_exports)
    continue()
  elseif(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+@[0-9]+([ \t]+(NONAME|DATA))*$")
    string(APPEND names "    ${CMAKE_MATCH_1};\n")
    string(APPEND functions "void ${CMAKE_MATCH_1}(void) {}\n")
  else()
    message(FATAL_ERROR "${DEF_FILE}: an export line that is not \"name @number [NONAME] [DATA]\": ${line}")
  endif()
endforeach()
if(names STREQUAL "")
  message(FATAL_ERROR "${DEF_FILE}: no exports")
endif()
string(REPLACE "," ";" elf_only "${ELF_ONLY}")
foreach(name IN LISTS elf_only)
  if(NOT name MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "ELF_ONLY: not a symbol name: ${name}")
  endif()
  string(APPEND names "    ${name};\n")
endforeach()

file(WRITE "${OUTPUT}.new" "# Made from ${DEF_FILE} at build time; edit the .def file.\n{\n  global:\n${names}  local:\n    *;\n};\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
if(LINK_SOURCE)
  file(WRITE "${LINK_SOURCE}.new" "/* Made from ${DEF_FILE} at build time: link-time entries, never run. */\n${functions}")
  file(COPY_FILE "${LINK_SOURCE}.new" "${LINK_SOURCE}" ONLY_IF_DIFFERENT)
  file(REMOVE "${LINK_SOURCE}.new")
endif()
