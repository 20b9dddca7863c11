# Checks shared by the tests that run a program as a user runs it (cmake -P scripts). They read
# the variables `out` and `err` the script's run left.

# A refused command line prints nothing on standard output and one line naming `part` on
# standard error.
function(expect_refusal part)
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "a refusal prints no report, got: ${out}")
  endif()
  string(FIND "${err}" "${part}" found)
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines line_count)
  if(found EQUAL -1 OR NOT line_count EQUAL 1)
    message(FATAL_ERROR "wanted one line naming '${part}', got: ${err}")
  endif()
endfunction()
