# The Linux install's own files: the pkg-config file, tmqview's man page, and what Debian asks
# of each package (its copyright file, its changelog.Debian.gz, the ldconfig trigger and the
# symbols file), then tmq_linux_cpack_settings() for the tarball and the three .deb packages.
# Debian's files are in components of their own that only the .deb packages take: a plain
# cmake --install and the tarball leave them out.
set(TMQUIVW_DEBIAN_MAINTAINER "The tmquivw developers <tmquivw@example.invalid>")
set(TMQUIVW_DEBIAN_RELEASE 1)
set(TMQUIVW_RUNTIME_PACKAGE libtmquivw${PROJECT_VERSION_MAJOR})
set(TMQUIVW_DEVELOPMENT_PACKAGE libtmquivw-dev)
set(TMQUIVW_TOOLS_PACKAGE tmqview)
set(TMQUIVW_PACKAGE_FILES ${PROJECT_BINARY_DIR}/package)

# tmquivw.pc finds its prefix from its own folder, so that the tarball works wherever it is
# unpacked; -ltmq_common follows -ltmquivw as the caller's objects need PiString from it, and
# the link finds the suite's libraries, which the module needs, as the link-time libraries (as
# for the CMake package).
file(RELATIVE_PATH TMQUIVW_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" TMQUIVW_PC_TO_PREFIX "${TMQUIVW_PC_TO_PREFIX}")
file(CONFIGURE OUTPUT ${TMQUIVW_PACKAGE_FILES}/tmquivw.pc @ONLY CONTENT [[
prefix=${pcfiledir}/@TMQUIVW_PC_TO_PREFIX@
libdir=${prefix}/@CMAKE_INSTALL_LIBDIR@
includedir=${prefix}/@CMAKE_INSTALL_INCLUDEDIR@

Name: tmquivw
Description: Views and system shortcuts for the client suite's modules
Version: @PROJECT_VERSION@
Libs: -L${libdir} -ltmquivw -ltmq_common -Wl,-rpath-link,${prefix}/@TMQUIVW_LINK_DIR@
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

foreach(package runtime ${TMQUIVW_RUNTIME_PACKAGE} development ${TMQUIVW_DEVELOPMENT_PACKAGE} tools ${TMQUIVW_TOOLS_PACKAGE})
  if(package MATCHES "^(runtime|development|tools)$")
    set(component ${package})
    continue()
  endif()
  install(FILES ${TMQUIVW_PACKAGE_FILES}/copyright ${TMQUIVW_PACKAGE_FILES}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component}_debian EXCLUDE_FROM_ALL)
endforeach()
file(WRITE ${TMQUIVW_PACKAGE_FILES}/triggers "activate-noawait ldconfig\n")

# The symbols file of the runtime package: what the .def and the ELF-only names export, each
# since this major version, checked against the built library by dpkg-gensymbols (-c4: a symbol
# added or lost stops the build).
find_program(TMQ_DPKG_GENSYMBOLS dpkg-gensymbols)
if(TMQ_DPKG_GENSYMBOLS AND PROJECT_IS_TOP_LEVEL)
  set(symbols_template ${TMQUIVW_PACKAGE_FILES}/symbols.template)
  set(symbols_lines "libtmquivw.so.${PROJECT_VERSION_MAJOR} ${TMQUIVW_RUNTIME_PACKAGE} #MINVER#\n* Build-Depends-Package: ${TMQUIVW_DEVELOPMENT_PACKAGE}\n")
  file(STRINGS ${PROJECT_SOURCE_DIR}/module/tmquivw.def def_lines REGEX "^[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]+@[0-9]+")
  foreach(line IN LISTS def_lines ITEMS _ZTI7PiUiKVL _ZTS7PiUiKVL)
    string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*" name "${line}")
    string(APPEND symbols_lines " ${name}@Base ${PROJECT_VERSION_MAJOR}.0.0\n")
  endforeach()
  file(CONFIGURE OUTPUT ${symbols_template} CONTENT "${symbols_lines}")
  add_custom_command(OUTPUT ${TMQUIVW_PACKAGE_FILES}/symbols
    COMMAND ${TMQ_DPKG_GENSYMBOLS} -c4 -q -p${TMQUIVW_RUNTIME_PACKAGE} -v${PROJECT_VERSION}-${TMQUIVW_DEBIAN_RELEASE}
            -P${TMQUIVW_PACKAGE_FILES} -e$<TARGET_FILE:tmquivw> -I${symbols_template} -O${TMQUIVW_PACKAGE_FILES}/symbols
    DEPENDS tmquivw ${symbols_template}
    WORKING_DIRECTORY ${TMQUIVW_PACKAGE_FILES}
    COMMENT "The symbols file, checked against libtmquivw.so")
  add_custom_target(tmquivw_symbols ALL DEPENDS ${TMQUIVW_PACKAGE_FILES}/symbols)
endif()

macro(tmq_linux_cpack_settings)
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_PACKAGE_FILE_NAME tmquivw-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_PACKAGE_CONTACT "${TMQUIVW_DEBIAN_MAINTAINER}")
  # The tarball holds every component but Debian's files, stripped; the .deb packages one group
  # each, their debug information split off into -dbgsym packages (cmake/cpack_generators.cmake).
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack_generators.cmake)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL runtime runtime_debian development development_debian tools standins tools_debian)
  foreach(component runtime development tools)
    string(TOUPPER ${component} group)
    set(CPACK_COMPONENT_${group}_GROUP ${component})
    set(CPACK_COMPONENT_${group}_DEBIAN_GROUP ${component})
  endforeach()
  set(CPACK_COMPONENT_STANDINS_GROUP tools)
  set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
  set(CPACK_DEBIAN_PACKAGE_RELEASE ${TMQUIVW_DEBIAN_RELEASE})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TMQUIVW_DEBIAN_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SOURCE tmquivw)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # dpkg-shlibdeps computes Depends (the C library and the shared C++ runtime); the suite's
  # libraries are not in any package (the suite brings them), so it is shown the stand-ins'
  # folder of the build as private libraries.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/bin)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${TMQUIVW_RUNTIME_PACKAGE})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${TMQUIVW_PACKAGE_FILES}/triggers)
  if(TMQ_DPKG_GENSYMBOLS)
    list(APPEND CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${TMQUIVW_PACKAGE_FILES}/symbols)
  endif()
  # Each package's description starts with its own synopsis, not the common summary.
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "Views and system shortcuts for the client suite's modules
The module that the client suite's other modules call for system shortcut
files (.KVL): it writes and reads them, creates them on the desktop, opens
views of a host system and shows an Open dialog for programs.

It needs the suite's core and administration libraries beside it.")
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${TMQUIVW_DEVELOPMENT_PACKAGE})
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
      "${TMQUIVW_RUNTIME_PACKAGE} (= ${PROJECT_VERSION}-${TMQUIVW_DEBIAN_RELEASE})")
  set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "Views and system shortcuts for the suite's modules (development files)
The headers, the CMake package (find_package(tmquivw 1), tmquivw::tmquivw),
the pkg-config file, the static PiString library that callers of
libtmquivw link, and link-time libraries of the suite's names, which let
a caller's link check the module's names.")
  set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME ${TMQUIVW_TOOLS_PACKAGE})
  set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
  # dpkg-shlibdeps takes the module from the build's folder, as it takes the stand-ins.
  set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${TMQUIVW_RUNTIME_PACKAGE} (= ${PROJECT_VERSION}-${TMQUIVW_DEBIAN_RELEASE})")
  set(CPACK_DEBIAN_TOOLS_DESCRIPTION "Views and system shortcuts of the client suite from the command line
tmqview calls every entry of libtmquivw and shows what it gave. The
package brings stand-ins for the suite's libraries, the message module and
the programs the views start, under /usr/lib/tmquivw/standins, so that it
runs without the suite.")
endmacro()
