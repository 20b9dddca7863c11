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

# `case` is "ARG;ARG|part": `runner` (a function taking the exit status it wants and the
# arguments, leaving `out` and `err`) runs the program with those arguments, which must be
# refused with status 2 on one line naming `part`.
function(expect_refused runner case)
  string(REPLACE "|" ";" arguments "${case}")
  list(POP_BACK arguments part)
  cmake_language(CALL ${runner} 2 ${arguments})
  expect_refusal("${part}")
endfunction()

# Runs `program` (named `name` in a failure) with the arguments after `expected_status`, which
# must end with that status; leaves its `out` and `err` to the caller.
function(run_expecting program name expected_status)
  execute_process(COMMAND ${program} ${ARGN} TIMEOUT 20
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "${name} ${ARGN}\n  exit status ${status}, wanted ${expected_status}\n"
                        "  stdout: ${out}\n  stderr: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# The `out` of a --help run names every one of the arguments (flags, signals, defaults).
function(expect_help_names)
  foreach(name ${ARGN})
    string(FIND "${out}" "${name}" found)
    if(found EQUAL -1)
      message(FATAL_ERROR "--help does not explain ${name}:\n${out}")
    endif()
  endforeach()
endfunction()
