# cmake --install: what callers of the module get, in three components.
#   runtime      the module and tmqview
#   development  the callers' headers, the import library, PiString's static library and the
#                CMake package (lib/cmake/tmquivw) with the imported target tmquivw::tmquivw
#   standins     the stand-ins for the suite's closed parts, in a folder of their own, for trying
#                the module without the suite
# The tests, the benchmark and GoogleTest install nothing. CPack packs all three into one ZIP.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TMQUIVW_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/tmquivw)
set(TMQUIVW_STANDINS_DIR standins)

# The module: on Windows the DLL and dlltool's import library from tmquivw.def, which binds by
# ordinal (the DLL target has no import library of its own, so it is installed as a file).
set(TMQUIVW_MODULE_FILE ${CMAKE_INSTALL_BINDIR}/tmquivw.dll)
set(TMQUIVW_IMPORT_LIBRARY ${CMAKE_INSTALL_LIBDIR}/libtmquivw.a)
install(PROGRAMS $<TARGET_FILE:tmquivw> DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${tmquivw_IMPORT_LIBRARY} DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
set(TMQUIVW_DOC_DIR .)

install(TARGETS tmqview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
install(FILES ${TMQUIVW_PUBLIC_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/tmquivw COMPONENT development)
install(TARGETS tmq_common EXPORT tmquivwTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
install(EXPORT tmquivwTargets NAMESPACE tmquivw:: DESTINATION ${TMQUIVW_PACKAGE_DIR} COMPONENT development)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/tmquivwConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/tmquivwConfig.cmake
  INSTALL_DESTINATION ${TMQUIVW_PACKAGE_DIR}
  PATH_VARS TMQUIVW_MODULE_FILE TMQUIVW_IMPORT_LIBRARY CMAKE_INSTALL_INCLUDEDIR)
# A 32-bit package, found only by 32-bit callers; any 1.x satisfies a caller that asks for 1.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/tmquivwConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/tmquivwConfig.cmake ${PROJECT_BINARY_DIR}/package/tmquivwConfigVersion.cmake
  DESTINATION ${TMQUIVW_PACKAGE_DIR} COMPONENT development)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${TMQUIVW_DOC_DIR} COMPONENT runtime)

if(TMQUIVW_BUILD_STANDINS)
  foreach(library tmqcore tmqad1 tmqcomsg)
    install(PROGRAMS $<TARGET_FILE:${library}> DESTINATION ${TMQUIVW_STANDINS_DIR} COMPONENT standins)
  endforeach()
  install(TARGETS tmqunnav lumsess tmqprobe RUNTIME DESTINATION ${TMQUIVW_STANDINS_DIR} COMPONENT standins)
endif()

# ./x package: tmquivw-VERSION-win32.zip in the build folder, every component in one archive.
if(PROJECT_IS_TOP_LEVEL)
  set(CPACK_PACKAGE_NAME tmquivw)
  set(CPACK_PACKAGE_VENDOR "The tmquivw developers")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Views and system shortcuts for the client suite's modules")
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME tmquivw-${PROJECT_VERSION}-win32)
  set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
  include(CPack)
endif()
