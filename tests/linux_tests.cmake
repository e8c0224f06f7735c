# The tests of what only the POSIX platform has, built by the linux presets.
# It mounts small tmpfs disks (full, read-only) when it may, and starts writers with fork.
tmq_add_test(profile_posix_test SOURCES profile_posix_test.cc LIBRARIES tmq_platform)
target_compile_definitions(profile_posix_test PRIVATE TMQ_INI_CASES="${TMQ_INI_CASES}")
# libseccomp: a child refuses O_TMPFILE, as a file system without it does.
tmq_add_test(profile_file_posix_test SOURCES profile_file_posix_test.cc LIBRARIES tmq_platform seccomp)
# It mounts a full tmpfs for the profile folder when it may, and starts the navigator as a sentinel.
tmq_add_test(workstation_profile_posix_test SOURCES workstation_profile_posix_test.cc LIBRARIES tmquivw_imports
             LOCKS emulator_registry shell_folders)
tmq_add_test(command_line_posix_test SOURCES command_line_posix_test.cc LIBRARIES tmq_platform)
target_compile_definitions(command_line_posix_test PRIVATE TMQ_COMMAND_LINE_CASES="${TMQ_COMMAND_LINE_CASES}"
  TMQ_COMMAND_LINE_WINDOWS_RESULTS="${TMQ_WINDOWS_BUILD_DIR}/artifacts/command_line_windows.txt")
# Its comparison with CommandLineToArgvW's results is labelled as the other comparisons are, once
# ctest has listed the program's cases.
set(labels_script ${CMAKE_CURRENT_BINARY_DIR}/command_line_posix_test_labels.cmake)
file(WRITE ${labels_script} "if(command_line_posix_test_TESTS)\n"
     "  set_tests_properties(command_line_posix_test.CommandLine.SplitsEveryCaseAsCommandLineToArgvWDoesUnderWine\n"
     "                       PROPERTIES LABELS windows-results)\n"
     "endif()\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_script})
# It reads the message module that this build makes.
tmq_add_test(resources_posix_test SOURCES resources_posix_test.cc LIBRARIES tmq_platform)
target_compile_definitions(resources_posix_test PRIVATE TMQ_MESSAGE_MODULE="${PROJECT_BINARY_DIR}/bin/TMQCOMSG.DLL")
add_dependencies(resources_posix_test tmqcomsg)
tmq_add_test(standin_folders_posix_test SOURCES standin_folders_posix_test.cc LIBRARIES tmqcore tmqad1 tmq_common)
tmq_add_test(registry_posix_test SOURCES registry_posix_test.cc LIBRARIES tmq_platform)
# It starts copies of the probe, which reports how it was started.
add_executable(process_probe programs/process_probe.cc)
tmq_add_test(process_posix_test SOURCES process_posix_test.cc LIBRARIES tmq_platform)
target_compile_definitions(process_posix_test PRIVATE TMQ_PROCESS_PROBE="$<TARGET_FILE:process_probe>")
add_dependencies(process_posix_test process_probe)
# It mounts a small tmpfs for the full disk when it may.
tmq_add_test(files_posix_test SOURCES files_posix_test.cc LIBRARIES tmq_platform)
tmq_add_test(environment_posix_test SOURCES environment_posix_test.cc LIBRARIES tmq_platform)
tmq_add_test(dialog_posix_test SOURCES dialog_posix_test.cc LIBRARIES tmq_platform)
tmq_add_test(desktop_posix_test SOURCES desktop_posix_test.cc LIBRARIES tmq_platform)
tmq_add_test(desktop_shortcut_posix_test SOURCES desktop_shortcut_posix_test.cc LIBRARIES tmquivw_imports tmq_common)
# It reads the built shared objects' dynamic symbols and compares them with the .def files.
tmq_add_test(elf_exports_posix_test SOURCES elf_exports_posix_test.cc)
target_compile_definitions(elf_exports_posix_test PRIVATE TMQ_MODULE_FILE="$<TARGET_FILE:tmquivw>"
  TMQ_CORE_FILE="$<TARGET_FILE:tmqcore>" TMQ_ADMINISTRATION_FILE="$<TARGET_FILE:tmqad1>"
  TMQ_CORE_LINK_FILE="$<TARGET_FILE:tmqcore_link>" TMQ_ADMINISTRATION_LINK_FILE="$<TARGET_FILE:tmqad1_link>"
  TMQ_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(elf_exports_posix_test tmquivw tmqcore tmqad1 tmqcore_link tmqad1_link)
# The linux-asan preset: the sanitizers' runtime then supplies names the module needs.
if(TMQ_SANITIZED)
  target_compile_definitions(elf_exports_posix_test PRIVATE TMQ_SANITIZED=1)
endif()
# It loads and unloads the built libtmquivw.so (with the stand-ins beside it) a thousand times.
tmq_add_test(module_load_posix_test SOURCES module_load_posix_test.cc)
target_compile_definitions(module_load_posix_test PRIVATE TMQ_MODULE_FILE="$<TARGET_FILE:tmquivw>")
add_dependencies(module_load_posix_test tmquivw tmqcore tmqad1)
# It calls the shared object's exports with the stand-ins beside it.
tmq_add_test(module_posix_smoke_test SOURCES module_posix_smoke_test.cc LIBRARIES tmquivw tmq_common)
target_compile_definitions(module_posix_smoke_test PRIVATE TMQ_BIN_DIR="${PROJECT_BINARY_DIR}/bin")
add_dependencies(module_posix_smoke_test tmqunnav tmqprobe lumsess)
# It drives the real zenity dialog on the display with xdotool, and saves a screenshot.
tmq_add_test(dialog_zenity_posix_test SOURCES dialog_zenity_posix_test.cc LIBRARIES tmquivw LOCKS display)
target_compile_definitions(dialog_zenity_posix_test PRIVATE TMQ_ARTIFACTS_DIR="${PROJECT_BINARY_DIR}/artifacts")
add_dependencies(dialog_zenity_posix_test tmqcore tmqad1 tmqcomsg)
# The installed package with the example caller, found by find_package and by pkg-config
# (package_linux_test.sh), and the Debian packages, built twice, checked by lintian, installed in
# a clean Debian root, run there and purged (package_debian_test.sh). The sanitized build's
# libraries need their runtime first in every program, so only the plain build packages.
if(NOT TMQ_SANITIZED)
  add_test(NAME package_debian
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/package_debian_test.sh ${PROJECT_VERSION}
                   ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/package_test/debian)
  set_tests_properties(package_debian PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
  foreach(mode install pkgconfig fetchcontent subdirectory)
    add_test(NAME package_linux_${mode}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/package_linux_test.sh ${mode} ${PROJECT_BINARY_DIR}
                     ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/package_test/${mode})
    set_tests_properties(package_linux_${mode} PROPERTIES TIMEOUT 300)
  endforeach()
endif()
# What tmqview does on Linux only: it runs tmqview through sh, and pastes its echo back into sh.
# It reads tmqview's JSON with nlohmann-json.
find_package(nlohmann_json 3 REQUIRED)
tmq_add_test(tmqview_posix_test SOURCES tmqview_posix_test.cc LIBRARIES nlohmann_json::nlohmann_json)
add_dependencies(tmqview_posix_test tmqview)
# A shortcut on the desktop, opened by gio through tmqview's MIME type and desktop entry.
add_test(NAME open_shortcut_desktop
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/open_shortcut_desktop_test.sh ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}
                 ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/open_shortcut_desktop)
set_tests_properties(open_shortcut_desktop PROPERTIES TIMEOUT 60)
# The man page and the completion against tmqview's help.
if(TARGET tmqview_man_page)
  add_test(NAME tmqview_files
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tmqview_files_test.sh $<TARGET_FILE:tmqview>
                   ${PROJECT_SOURCE_DIR}/tmqview/desktop/tmqview.bash-completion
                   ${PROJECT_BINARY_DIR}/tmqview/man/tmqview.1.gz)
endif()
# The linux preset configured and built in a folder of its own with the mingw tools hidden from
# PATH and no product build, and a plain build with CMake and the default compiler alone in a
# clean Debian root (linux_only_build_test.sh).
if(NOT TMQ_SANITIZED)
  foreach(mode preset bare)
    add_test(NAME linux_only_build_${mode}
             COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/linux_only_build_test.sh ${mode} ${CMAKE_COMMAND}
                     ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/linux_only_build/${mode})
    set_tests_properties(linux_only_build_${mode} PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
  endforeach()
endif()
