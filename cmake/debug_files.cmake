# tmq_split_debug_information(TARGET): in a Release build for Windows, a shipped DLL or program
# keeps its debug information in a file beside it, NAME.debug, which its .gnu_debuglink names,
# and is itself stripped after the link. The targets are listed for the debug archive
# (cmake/install_package.cmake). Called in the folder that makes the target.
function(tmq_split_debug_information target)
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --strip-all $<TARGET_FILE:${target}>
    COMMAND ${CMAKE_COMMAND} -E chdir $<TARGET_FILE_DIR:${target}>
            ${CMAKE_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE_NAME:${target}>.debug $<TARGET_FILE_NAME:${target}>
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY TMQUIVW_DEBUG_TARGETS ${target})
endfunction()
