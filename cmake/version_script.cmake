# Writes a linker version script from a module-definition file, so that the .def stays the one
# list of what a library exports on every platform: on ELF, which binds by name, the shared
# object shows exactly the names of its EXPORTS and hides everything else.
#   cmake -DDEF_FILE=X.def -DOUTPUT=X.map -P version_script.cmake
file(READ "${DEF_FILE}" content)
# A ";" starts a comment in a .def file, and would split a CMake list: made a "#" first.
string(REPLACE ";" "#" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

set(in_exports FALSE)
set(names "")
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
  else()
    message(FATAL_ERROR "${DEF_FILE}: an export line that is not \"name @number [NONAME] [DATA]\": ${line}")
  endif()
endforeach()
if(names STREQUAL "")
  message(FATAL_ERROR "${DEF_FILE}: no exports")
endif()

file(WRITE "${OUTPUT}.new" "# Made from ${DEF_FILE} at build time; edit the .def file.\n{\n  global:\n${names}  local:\n    *;\n};\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
