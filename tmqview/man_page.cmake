# cmake -DTMQVIEW=PROGRAM -DVERSION=V -DOUTPUT=FILE -DWORK=FOLDER -P man_page.cmake
# tmqview's man page from its own help, so that it says what the program says: help2man makes it
# from the overview (its usage, options and "Environment:" part), with every command's help as
# the COMMANDS section and the overview's "Exit status:" part as EXIT STATUS; gzip -n keeps the
# bytes the same from build to build.
foreach(variable TMQVIEW VERSION OUTPUT WORK)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "man_page.cmake needs -D${variable}=...")
  endif()
endforeach()
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

function(help_of out)
  execute_process(COMMAND ${TMQVIEW} ${ARGN} --help OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tmqview ${ARGN} --help failed: ${status}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The commands, as the overview lists them: the indented lines after "Commands".
help_of(overview)
string(REGEX MATCH "\nCommands[^\n]*\n((  [^\n]*\n)+)" listed "${overview}")
string(REGEX MATCHALL "\n  [^ \n]+" names "\n${CMAKE_MATCH_1}")
set(include_text "[COMMANDS]\n")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  help_of(help ${name})
  # As the text stands, in roff: a backslash escaped, a line that starts with . or ' kept a text.
  string(REPLACE "\\" "\\e" help "${help}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
  string(APPEND include_text ".SS ${name}\n.nf\n${help}.fi\n")
endforeach()
file(WRITE ${WORK}/tmqview.h2m "${include_text}")

execute_process(
  COMMAND ${HELP2MAN} --no-info --section=1 --version-string=${VERSION} --include=${WORK}/tmqview.h2m
          "--name=views and system shortcuts of the client suite from the command line" --output=${WORK}/tmqview.1
          ${TMQVIEW}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${status}")
endif()
file(READ ${WORK}/tmqview.1 page)
string(REPLACE ".SS \"Exit status:\"" ".SH \"EXIT STATUS\"" page "${page}")
file(WRITE ${WORK}/tmqview.1 "${page}")
execute_process(COMMAND ${GZIP} -9 -n -c ${WORK}/tmqview.1 OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed: ${status}")
endif()
