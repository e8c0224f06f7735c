# cmake --install: what callers of the module get, in three components.
#   runtime      the module and tmqview (on Linux the shared object and its documents)
#   development  the callers' headers, the import library, PiString's static library and the
#                CMake package (lib/cmake/tmquivw) with the imported target tmquivw::tmquivw
#   standins     the stand-ins for the suite's closed parts, in a folder of their own, for trying
#                the module without the suite
#   tools        on Linux, tmqview and its man page
# The tests, the benchmark and GoogleTest install nothing. On Windows CPack packs all of them into
# one ZIP; on Linux debian/ makes the .deb packages from this install (dpkg-buildpackage).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TMQUIVW_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tmquivw)
# On Linux the stand-ins are private to the package, in GNU's layout; on Windows a folder of the
# archive.
if(WIN32)
  set(TMQUIVW_STANDINS_DIR standins)
else()
  # libtmquivw.so's run path names this folder beside itself (module/CMakeLists.txt).
  set(TMQUIVW_STANDINS_DIR ${CMAKE_INSTALL_LIBDIR}/${TMQUIVW_STANDINS_SUBDIR})
  set(TMQUIVW_LINK_DIR ${CMAKE_INSTALL_LIBDIR}/tmquivw/link)
endif()

# The module: on Windows the DLL and dlltool's import library from tmquivw.def, which binds by
# ordinal (the DLL target has no import library of its own, so it is installed as a file). On
# Linux the shared object with its SONAME link, which callers link by name; the .so link is
# the callers', so it goes with the development files. GNUInstallDirs gives lib for the default
# prefix; the packages' prefix /usr gives the multiarch folder lib/x86_64-linux-gnu on Debian.
if(WIN32)
  set(TMQUIVW_MODULE_PROPERTIES "IMPORTED_LOCATION \"\${PACKAGE_PREFIX_DIR}/${CMAKE_INSTALL_BINDIR}/tmquivw.dll\"
    IMPORTED_IMPLIB \"\${PACKAGE_PREFIX_DIR}/${CMAKE_INSTALL_LIBDIR}/libtmquivw.a\"")
  install(PROGRAMS $<TARGET_FILE:tmquivw> DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  install(FILES ${tmquivw_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
  install(TARGETS tmqview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  set(TMQUIVW_DOC_DIR .)
else()
  # The suite's libraries that the module needs are the suite's, found beside the module at run
  # time; a caller's link checks the module's names against the link-time libraries of the same
  # names (suite/CMakeLists.txt), which only the link reads.
  set(TMQUIVW_MODULE_PROPERTIES "IMPORTED_LOCATION \"\${PACKAGE_PREFIX_DIR}/${CMAKE_INSTALL_LIBDIR}/libtmquivw.so.${PROJECT_VERSION}\"
    IMPORTED_SONAME libtmquivw.so.${PROJECT_VERSION_MAJOR}
    INTERFACE_LINK_OPTIONS \"LINKER:-rpath-link,\${PACKAGE_PREFIX_DIR}/${TMQUIVW_LINK_DIR}\"")
  install(TARGETS tmquivw LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
  install(TARGETS tmqcore_link tmqad1_link LIBRARY DESTINATION ${TMQUIVW_LINK_DIR} COMPONENT development)
  install(TARGETS tmqview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  set(TMQUIVW_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/libtmquivw${PROJECT_VERSION_MAJOR})
  include(${PROJECT_SOURCE_DIR}/cmake/linux_package.cmake)
endif()

install(FILES ${TMQUIVW_PUBLIC_HEADERS} ${TMQUIVW_VERSION_HEADER} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tmquivw COMPONENT development)
install(TARGETS tmq_common EXPORT tmquivwTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(EXPORT tmquivwTargets NAMESPACE tmquivw:: DESTINATION ${TMQUIVW_PACKAGE_DIR} COMPONENT development)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tmquivwConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/tmquivwConfig.cmake
  INSTALL_DESTINATION ${TMQUIVW_PACKAGE_DIR}
  PATH_VARS CMAKE_INSTALL_INCLUDEDIR)
# A 32-bit package on Windows and a 64-bit one on Linux, each found only by callers of its width; any 1.x satisfies a caller that asks for 1.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/tmquivwConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/tmquivwConfig.cmake ${PROJECT_BINARY_DIR}/package/tmquivwConfigVersion.cmake
  DESTINATION ${TMQUIVW_PACKAGE_DIR} COMPONENT development)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${TMQUIVW_DOC_DIR} COMPONENT runtime)

# The Windows debug files (cmake/debug_files.cmake) go into the second archive,
# tmquivw-VERSION-win32-debug.zip (./x package: the target tmquivw_debug_archive), each in the
# folder of its DLL or program in the first archive.
if(WIN32 AND CMAKE_BUILD_TYPE STREQUAL "Release")
  get_property(debug_targets GLOBAL PROPERTY TMQUIVW_DEBUG_TARGETS)
  set(debug_root ${PROJECT_BINARY_DIR}/debug_archive/tmquivw-${PROJECT_VERSION}-win32)
  set(debug_archive ${PROJECT_BINARY_DIR}/tmquivw-${PROJECT_VERSION}-win32-debug.zip)
  set(staging_commands "")
  foreach(target IN LISTS debug_targets)
    if(target MATCHES "^(tmquivw|tmqview)$")
      set(folder ${CMAKE_INSTALL_BINDIR})
    else()
      set(folder ${TMQUIVW_STANDINS_DIR})
    endif()
    list(APPEND staging_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${debug_root}/${folder}
         COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}>.debug ${debug_root}/${folder}/)
  endforeach()
  add_custom_target(tmquivw_debug_archive
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/debug_archive
    ${staging_commands}
    COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/debug_archive
            ${CMAKE_COMMAND} -E tar cf ${debug_archive} --format=zip tmquivw-${PROJECT_VERSION}-win32
    COMMENT "The debug files in ${debug_archive}"
    VERBATIM)
  add_dependencies(tmquivw_debug_archive ${debug_targets})
endif()

if(TMQUIVW_BUILD_STANDINS)
  if(WIN32)
    foreach(library tmqcore tmqad1 tmqcomsg)
      install(PROGRAMS $<TARGET_FILE:${library}> DESTINATION ${TMQUIVW_STANDINS_DIR} COMPONENT standins)
    endforeach()
  else()
    install(TARGETS tmqcore tmqad1 LIBRARY DESTINATION ${TMQUIVW_STANDINS_DIR} COMPONENT standins)
    if(TARGET tmqcomsg)
      install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/TMQCOMSG.DLL DESTINATION ${TMQUIVW_STANDINS_DIR} COMPONENT standins)
    endif()
  endif()
  install(TARGETS tmqunnav lumsess tmqprobe RUNTIME DESTINATION ${TMQUIVW_STANDINS_DIR} COMPONENT standins)
endif()

# ./x package: tmquivw-VERSION-win32.zip in the build folder, every component in one archive.
if(PROJECT_IS_TOP_LEVEL AND WIN32)
  set(CPACK_PACKAGE_NAME tmquivw)
  set(CPACK_PACKAGE_VENDOR "The tmquivw developers")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Views and system shortcuts for the client suite's modules")
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tmquivw-${PROJECT_VERSION}-win32)
  include(CPack)
endif()
