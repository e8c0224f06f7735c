# The tests that the linux preset builds and runs natively, with the host's GoogleTest, one ctest
# test per case, named PROGRAM.Suite.Case, as on Windows.
function(tmq_add_linux_test name)
  cmake_parse_arguments(TEST "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${TEST_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest_main ${TEST_LIBRARIES})
  gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 120)
endfunction()

tmq_add_linux_test(pi_string_test SOURCES pi_string_test.cc LIBRARIES tmq_common)
# It mounts small tmpfs disks (full, read-only) when it may, and starts writers with fork.
tmq_add_linux_test(profile_posix_test SOURCES profile_posix_test.cc LIBRARIES tmq_platform)
tmq_add_linux_test(command_line_test SOURCES command_line_test.cc LIBRARIES tmq_platform)
target_compile_definitions(command_line_test PRIVATE TMQ_COMMAND_LINE_CASES="${TMQ_COMMAND_LINE_CASES}"
  TMQ_COMMAND_LINE_WINDOWS_RESULTS="${TMQ_WINDOWS_BUILD_DIR}/artifacts/command_line_windows.txt")
# It reads the message module that the product build makes, the same file LoadStringA reads.
tmq_add_linux_test(resources_posix_test SOURCES resources_posix_test.cc LIBRARIES tmq_platform)
target_compile_definitions(resources_posix_test PRIVATE TMQ_WINDOWS_BUILD_DIR="${TMQ_WINDOWS_BUILD_DIR}")
tmq_add_linux_test(registry_posix_test SOURCES registry_posix_test.cc LIBRARIES tmq_platform)
