# The distribution's hardening flags for the Linux build, as dpkg-buildflags gives them to every
# Debian package: fortified C library calls, the stack protector, format checks, a read-only
# relocation table bound at start (relro, bindnow), and debug information. Its optimisation
# level and file prefix map are left out: the build type chooses the one, and the other would
# hide the sources from a debugger. The sanitizer preset keeps its own flags.
find_program(TMQ_DPKG_BUILDFLAGS dpkg-buildflags)
if(TMQ_DPKG_BUILDFLAGS AND NOT TMQ_SANITIZED)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${TMQ_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-O|^-ffile-prefix-map=")
    foreach(flag IN LISTS flags)
      if(kind STREQUAL "LDFLAGS")
        add_link_options(${flag})
      elseif(flag MATCHES "^-D_FORTIFY_SOURCE")
        # It needs the optimiser, and warns without it.
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:${flag}>)
      else()
        add_compile_options(${flag})
      endif()
    endforeach()
  endforeach()
endif()
