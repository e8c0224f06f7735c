# The distribution's hardening flags for the Linux build, as dpkg-buildflags gives them to every
# Debian package: fortified C library calls, the stack protector, format checks, a read-only
# relocation table bound at start (relro, bindnow), and debug information. Its optimisation
# level and file prefix map are left out: the build type chooses the one, and the other would
# hide the sources from a debugger. The sanitizer preset keeps its own flags.
# A package build gets these flags from its packager (debian/rules: dh hands dpkg-buildflags'
# flags to CMake): it turns TMQUIVW_DISTRIBUTION_FLAGS off, and so does anyone who brings flags
# of their own. A flag that the configure's own flags (CFLAGS, CXXFLAGS, LDFLAGS) already carry is
# never added a second time.
option(TMQUIVW_DISTRIBUTION_FLAGS "Add dpkg-buildflags' hardening flags to the Linux build" ON)
if(TMQUIVW_DISTRIBUTION_FLAGS AND NOT TMQ_SANITIZED)
  find_program(TMQ_DPKG_BUILDFLAGS dpkg-buildflags)
endif()
if(TMQUIVW_DISTRIBUTION_FLAGS AND TMQ_DPKG_BUILDFLAGS AND NOT TMQ_SANITIZED)
  separate_arguments(given_compile_flags UNIX_COMMAND "${CMAKE_C_FLAGS} ${CMAKE_CXX_FLAGS}")
  separate_arguments(given_link_flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_SHARED_LINKER_FLAGS}")
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${TMQ_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-O|^-ffile-prefix-map=")
    foreach(flag IN LISTS flags)
      if(kind STREQUAL "LDFLAGS")
        if(NOT flag IN_LIST given_link_flags)
          add_link_options(${flag})
        endif()
      elseif(flag IN_LIST given_compile_flags)
        continue()
      elseif(flag MATCHES "^-D_FORTIFY_SOURCE")
        # It needs the optimiser, and warns without it.
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
      else()
        add_compile_options(${flag})
      endif()
    endforeach()
  endforeach()
endif()
