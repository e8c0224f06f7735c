# The Linux install's own files: the pkg-config file and tmqview's man page. The Debian packages
# are made from the same install by debian/ (dpkg-buildpackage), which adds Debian's own files.

# tmquivw.pc names the prefix that the install goes to (CMAKE_INSTALL_PREFIX as the install sees
# it, so that cmake --install --prefix DIR gets DIR, and the packages /usr); -ltmq_common follows
# -ltmquivw as the caller's objects need PiString from it, and the link finds the suite's
# libraries, which the module needs, as the link-time libraries (as for the CMake package).
set(TMQUIVW_PC_TEMPLATE ${PROJECT_BINARY_DIR}/package/tmquivw.pc.in)
file(CONFIGURE OUTPUT ${TMQUIVW_PC_TEMPLATE} @ONLY CONTENT [[
prefix=%PREFIX%
libdir=${prefix}/@CMAKE_INSTALL_LIBDIR@
includedir=${prefix}/@CMAKE_INSTALL_INCLUDEDIR@

Name: tmquivw
Description: Views and system shortcuts for the client suite's modules
Version: @PROJECT_VERSION@
Libs: -L${libdir} -ltmquivw -ltmq_common -Wl,-rpath-link,${prefix}/@TMQUIVW_LINK_DIR@
Cflags: -I${includedir}
]])
install(CODE "
  set(pc_file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig/tmquivw.pc\")
  message(STATUS \"Installing: \${pc_file}\")
  file(READ \"${TMQUIVW_PC_TEMPLATE}\" pc_text)
  string(REPLACE \"%PREFIX%\" \"\${CMAKE_INSTALL_PREFIX}\" pc_text \"\${pc_text}\")
  file(WRITE \"\${pc_file}\" \"\${pc_text}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${pc_file}\")"
  COMPONENT development)

# tmqview's man page, made by help2man from the built program's --help and --version, so that it
# says what the program says (its --help needs no library).
find_program(TMQ_HELP2MAN help2man)
if(TMQ_HELP2MAN AND PROJECT_IS_TOP_LEVEL)
  set(man_page ${PROJECT_BINARY_DIR}/package/tmqview.1)
  add_custom_command(OUTPUT ${man_page}.gz
    COMMAND ${TMQ_HELP2MAN} --no-info --no-discard-stderr --section=1
            "--name=views and system shortcuts of the client suite from the command line"
            --output=${man_page} $<TARGET_FILE:tmqview>
    COMMAND gzip -9 -n -f ${man_page}
    DEPENDS tmqview
    COMMENT "tmqview's man page from its --help")
  add_custom_target(tmqview_man_page ALL DEPENDS ${man_page}.gz)
  install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT tools)
elseif(PROJECT_IS_TOP_LEVEL)
  message(STATUS "No man page for tmqview: it needs help2man")
endif()
