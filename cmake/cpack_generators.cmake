# Read by CPack once for each generator (CPACK_PROJECT_CONFIG_FILE). The tarball's binaries are
# stripped; the .deb generator strips them itself, after it has split their debug information
# off into the -dbgsym packages.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_STRIP_FILES ON)
endif()
