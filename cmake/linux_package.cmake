# The Linux install's own files: the pkg-config file, and what Debian asks of each package (its
# copyright file, its changelog.Debian.gz, the ldconfig trigger and lintian's override), then
# tmq_linux_cpack_settings() for the tarball and the two .deb packages.
set(TMQUIVW_DEBIAN_MAINTAINER "The tmquivw developers <tmquivw@example.invalid>")
set(TMQUIVW_DEBIAN_RELEASE 1)
set(TMQUIVW_RUNTIME_PACKAGE libtmquivw${PROJECT_VERSION_MAJOR})
set(TMQUIVW_DEVELOPMENT_PACKAGE libtmquivw-dev)
set(TMQUIVW_PACKAGE_FILES ${PROJECT_BINARY_DIR}/package)

# tmquivw.pc finds its prefix from its own folder, so that the tarball works wherever it is
# unpacked; -ltmq_common follows -ltmquivw as the caller's objects need PiString from it, and
# the suite's libraries, which the module needs, are left to run time (as for the CMake package).
file(RELATIVE_PATH TMQUIVW_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" TMQUIVW_PC_TO_PREFIX "${TMQUIVW_PC_TO_PREFIX}")
file(CONFIGURE OUTPUT ${TMQUIVW_PACKAGE_FILES}/tmquivw.pc @ONLY CONTENT [[
prefix=${pcfiledir}/@TMQUIVW_PC_TO_PREFIX@
libdir=${prefix}/@CMAKE_INSTALL_LIBDIR@
includedir=${prefix}/@CMAKE_INSTALL_INCLUDEDIR@

Name: tmquivw
Description: Views and system shortcuts for the client suite's modules
Version: @PROJECT_VERSION@
Libs: -L${libdir} -ltmquivw -ltmq_common -Wl,--allow-shlib-undefined
Cflags: -I${includedir}
]])
install(FILES ${TMQUIVW_PACKAGE_FILES}/tmquivw.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# The copyright file in Debian's machine-readable form, with the licence's text.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE TMQUIVW_LICENSE_TEXT)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${TMQUIVW_LICENSE_TEXT}")
set(TMQUIVW_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" TMQUIVW_LICENSE_BODY "${TMQUIVW_LICENSE_TEXT}")
string(STRIP "${TMQUIVW_LICENSE_BODY}" TMQUIVW_LICENSE_BODY)
string(REGEX REPLACE "\n\n" "\n.\n" TMQUIVW_LICENSE_BODY "${TMQUIVW_LICENSE_BODY}")
string(REGEX REPLACE "\n" "\n " TMQUIVW_LICENSE_BODY "${TMQUIVW_LICENSE_BODY}")
file(CONFIGURE OUTPUT ${TMQUIVW_PACKAGE_FILES}/copyright @ONLY CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: tmquivw

Files: *
Copyright: @TMQUIVW_COPYRIGHT_HOLDER@
License: Expat
 @TMQUIVW_LICENSE_BODY@
]])

# One changelog entry for the release, dated by the release's line in CHANGELOG.md (a fixed
# date keeps the package the same from build to build), compressed without a time stamp.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md TMQUIVW_RELEASE_LINE REGEX "^## \\[${PROJECT_VERSION}\\] - ")
string(REGEX MATCH "[0-9]+-[0-9]+-[0-9]+" TMQUIVW_RELEASE_DATE "${TMQUIVW_RELEASE_LINE}")
if(NOT TMQUIVW_RELEASE_DATE)
  message(FATAL_ERROR "CHANGELOG.md has no line \"## [${PROJECT_VERSION}] - YYYY-MM-DD\"")
endif()
execute_process(COMMAND date -u -R -d "${TMQUIVW_RELEASE_DATE} 12:00" OUTPUT_VARIABLE TMQUIVW_RELEASE_TIME
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
file(CONFIGURE OUTPUT ${TMQUIVW_PACKAGE_FILES}/changelog.Debian @ONLY CONTENT [[
tmquivw (@PROJECT_VERSION@-@TMQUIVW_DEBIAN_RELEASE@) unstable; urgency=medium

  * Release @PROJECT_VERSION@; the changes are in CHANGELOG.md beside this file
    (in @TMQUIVW_RUNTIME_PACKAGE@).

 -- @TMQUIVW_DEBIAN_MAINTAINER@  @TMQUIVW_RELEASE_TIME@
]])
execute_process(COMMAND gzip -9 -n -c ${TMQUIVW_PACKAGE_FILES}/changelog.Debian
                OUTPUT_FILE ${TMQUIVW_PACKAGE_FILES}/changelog.Debian.gz COMMAND_ERROR_IS_FATAL ANY)

install(FILES ${TMQUIVW_PACKAGE_FILES}/copyright ${TMQUIVW_PACKAGE_FILES}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${TMQUIVW_RUNTIME_PACKAGE} COMPONENT runtime)
install(FILES ${TMQUIVW_PACKAGE_FILES}/copyright ${TMQUIVW_PACKAGE_FILES}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${TMQUIVW_DEVELOPMENT_PACKAGE} COMPONENT development)

# The module finds the suite's libraries beside itself through its run path $ORIGIN, as the DLL
# does through the loader's search order: that is the design, so lintian is told.
file(CONFIGURE OUTPUT ${TMQUIVW_PACKAGE_FILES}/lintian-override @ONLY CONTENT [[
# The suite's libraries libtmqcore.so and libtmqad1.so are found beside the module ($ORIGIN).
@TMQUIVW_RUNTIME_PACKAGE@: custom-library-search-path [usr/@CMAKE_INSTALL_LIBDIR@/libtmquivw.so.@PROJECT_VERSION@]
]])
install(FILES ${TMQUIVW_PACKAGE_FILES}/lintian-override DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ${TMQUIVW_RUNTIME_PACKAGE} COMPONENT runtime)
file(WRITE ${TMQUIVW_PACKAGE_FILES}/triggers "activate-noawait ldconfig\n")

macro(tmq_linux_cpack_settings)
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_FILE_NAME tmquivw-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_PACKAGE_CONTACT "${TMQUIVW_DEBIAN_MAINTAINER}")
  # The tarball holds every component, as the ZIP does; the .deb packages one each.
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL runtime development)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${TMQUIVW_DEBIAN_RELEASE})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TMQUIVW_DEBIAN_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SOURCE tmquivw)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # dpkg-shlibdeps computes Depends; the suite's libraries are not in any package (the suite
  # brings them), so it is shown the stand-ins' folder of the build as private libraries.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/bin)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${TMQUIVW_RUNTIME_PACKAGE})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${TMQUIVW_PACKAGE_FILES}/triggers)
  # Each package's description starts with its own synopsis, not the common summary.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  set(CPACK_COMPONENT_RUNTIME_DESCRIPTION "Views and system shortcuts for the client suite's modules
The module that the client suite's other modules call for system shortcut
files (.KVL): it writes and reads them, creates them on the desktop, opens
views of a host system and shows an Open dialog for programs.

It needs the suite's core and administration libraries beside it.")
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${TMQUIVW_DEVELOPMENT_PACKAGE})
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
      "${TMQUIVW_RUNTIME_PACKAGE} (= ${PROJECT_VERSION}-${TMQUIVW_DEBIAN_RELEASE})")
  set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION "Views and system shortcuts for the suite's modules (development files)
The headers, the CMake package (find_package(tmquivw 1), tmquivw::tmquivw),
the pkg-config file and the static PiString library that callers of
libtmquivw link.")
endmacro()
