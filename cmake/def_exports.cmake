# A shared object on ELF that exports exactly the names of a module-definition file: the linker
# version script is made from the .def at build time (cmake/version_script.cmake), so that the
# .def stays the one list of what a library exports on every platform. ELF_ONLY names further
# symbols that only the ELF library exports.
#   tmq_export_from_def(TARGET DEF [ELF_ONLY NAME...])
function(tmq_export_from_def target def)
  cmake_parse_arguments(EXPORT "" "" "ELF_ONLY" ${ARGN})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  string(REPLACE ";" "," elf_only "${EXPORT_ELF_ONLY}")
  add_custom_command(OUTPUT ${script}
    COMMAND ${CMAKE_COMMAND} -DDEF_FILE=${def} "-DELF_ONLY=${elf_only}" -DOUTPUT=${script}
            -P ${PROJECT_SOURCE_DIR}/cmake/version_script.cmake
    DEPENDS ${def} ${PROJECT_SOURCE_DIR}/cmake/version_script.cmake
    COMMENT "Version script from ${def}")
  add_custom_target(${target}_version_script DEPENDS ${script})
  add_dependencies(${target} ${target}_version_script)
  target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
endfunction()
