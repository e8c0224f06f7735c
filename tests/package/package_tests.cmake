# The module as its callers take it: installed, from the ZIP, and as a subproject
# (package_test.sh). The first two point the per-user "Desktop" at a folder of their own.
foreach(mode install archive subproject)
  add_test(NAME package_${mode}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package/package_test.sh ${mode} ${PROJECT_BINARY_DIR}
                   ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/package_test/${mode})
  set_tests_properties(package_${mode} PROPERTIES TIMEOUT 300)
endforeach()
set_tests_properties(package_install package_archive PROPERTIES RESOURCE_LOCK shell_folders)
