# The Linux install's own file, the pkg-config file (tmqview's man page and desktop files are
# tmqview/'s). The Debian packages are made from the same install by debian/ (dpkg-buildpackage),
# which adds Debian's own files.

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
