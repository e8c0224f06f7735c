# The tree's source folders by what they hold: the one list that the include-direction check
# (tests/include_directions.cmake) and clang-tidy (./x test) read. Run as a script,
#   cmake -DPRINT=NAME -P source_folders.cmake
# it prints the list NAME on one line, its folders separated by blanks.

# The module: what tmquivw.dll and libtmquivw.so are built from, and the callers' headers.
set(TMQ_MODULE_FOLDERS include common platform suite views emulator shortcut browse module)
# What clang-tidy checks, on the Windows build and on the linux one: the module and the
# stand-ins of the suite's closed parts.
set(TMQ_TIDY_FOLDERS ${TMQ_MODULE_FOLDERS} standins)

if(PRINT)
  list(JOIN ${PRINT} " " folders)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${folders}")
endif()
