# The directions in which the top folders may include each other: a lower folder never includes
# a higher one, and the portable platform headers none of their backends. Run as
#   cmake -DSOURCE_DIR=<tree> -P include_directions.cmake
# it lists every include of a source file under SOURCE_DIR that runs against the table, and
# fails when there is one, or when a folder with sources has no line in the table.
#
# A place is a top folder, platform/win/ or platform/posix/ (the backends), or include/ (the
# callers' headers, included as "tmquivw/NAME.h"). Each line: a place, then what it may include
# besides itself.
cmake_minimum_required(VERSION 3.25)

set(directions
  "include"
  "common include"
  "platform"
  "platform/win platform"
  "platform/posix platform"
  "suite common platform include"
  "views suite common platform include"
  "emulator suite common platform include"
  "shortcut suite common platform include"
  "browse suite common platform include"
  "module views emulator shortcut browse suite common platform include"
  # tmqview is a caller of the module with its own conversion of the console's code page.
  "tmqview common platform platform/win platform/posix include"
  "standins suite common platform platform/win platform/posix include"
  # The example builds against the installed headers only.
  "examples include")
# The tools may include every place of the product: the module's folders, both backends and tmqview.
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/source_folders.cmake)
list(JOIN TMQ_MODULE_FOLDERS " " product)
string(APPEND product " platform/win platform/posix tmqview")
foreach(tool tests fuzz bench)
  list(APPEND directions "${tool} ${product}")
endforeach()

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(places "")
foreach(line IN LISTS directions)
  string(REPLACE " " ";" words "${line}")
  list(POP_FRONT words place)
  list(APPEND places ${place})
  set(allowed_${place} ${place} ${words})
endforeach()

# The place of a path relative to the tree, as a file's own folder or an include's first parts.
function(place_of path out)
  if(path MATCHES "^platform/(win|posix)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^tmquivw/" OR path MATCHES "^include/")
    set(${out} include PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(findings "")
file(GLOB top_folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
foreach(folder IN LISTS top_folders)
  # Build trees (a configured folder has a CMakeCache.txt) and hidden folders hold no sources of ours.
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${folder} OR folder MATCHES "^\\." OR EXISTS ${SOURCE_DIR}/${folder}/CMakeCache.txt
     OR folder STREQUAL "build")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cc ${SOURCE_DIR}/${folder}/*.c ${SOURCE_DIR}/${folder}/*.rc)
  foreach(source IN LISTS sources)
    place_of(${source} from)
    if(NOT from IN_LIST places)
      list(APPEND findings "${source}: its folder ${from}/ has no stated include directions")
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]+[\">]")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" included "${line}")
      place_of(${included} to)
      # A system header (<sys/stat.h>, <gtest/gtest.h>) names no place of this tree.
      if(NOT to IN_LIST places)
        continue()
      endif()
      if(NOT to IN_LIST allowed_${from})
        list(JOIN allowed_${from} "/ " may)
        list(APPEND findings "${source} includes ${included}: ${from}/ may include only ${may}/")
      endif()
    endforeach()
  endforeach()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/report_findings.cmake)
tmq_report_findings("Includes against the stated directions (the table in ${CMAKE_CURRENT_LIST_FILE})" ${findings})
