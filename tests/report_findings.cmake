# What the checks that read sources (include_directions.cmake, entry_lists.cmake,
# readme_example.cmake) end with: each finding on a line of its own, then a failure that says
# what was checked and how many findings there are; nothing when there are none.
#   tmq_report_findings("<what differs>" ${findings})
function(tmq_report_findings what)
  if(ARGN)
    list(LENGTH ARGN count)
    foreach(finding IN LISTS ARGN)
      message("${finding}")
    endforeach()
    message(FATAL_ERROR "${what}: ${count}")
  endif()
endfunction()
