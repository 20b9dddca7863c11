# Runs the built ludo-rules as a user would: the report is one valid JSON object with the
# expected fields, and a malformed argument is refused on one line with exit status 2.
#   cmake -DLUDO_RULES=<path of ludo-rules> -P ludo_rules_cli_test.cmake

function(run_rules expected_status)
  execute_process(COMMAND ${LUDO_RULES} ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "ludo-rules ${ARGN}\n  exit status ${status}, wanted ${expected_status}\n"
                        "  stdout: ${out}\n  stderr: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# expect_json(<wanted> GET|LENGTH|TYPE <path>...): one element of the last report.
function(expect_json expected mode)
  string(JSON value ERROR_VARIABLE problem ${mode} "${out}" ${ARGN})
  if(problem)
    message(FATAL_ERROR "${mode} ${ARGN}: ${problem}\n  in ${out}")
  endif()
  if(NOT value STREQUAL expected)
    message(FATAL_ERROR "${mode} ${ARGN} is '${value}', wanted '${expected}'\n  in ${out}")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../cli_checks.cmake)

set(start "classic 2 turn=0 sixes=0 | s0 c0 f0: -1 -1 -1 -1 | s1 c0 f0: -1 -1 -1 -1")
run_rules(0 --position "${start}" --throw 6)
expect_json(4 LENGTH movable)
expect_json(300 GET moves 0 score)
expect_json(ON GET moves 0 throwsAgain)
expect_json("classic 2 turn=0 sixes=1 | s0 c0 f0: 0 -1 -1 -1 | s1 c0 f0: -1 -1 -1 -1"
            GET moves 0 after text)
expect_json(NULL TYPE automatic)

set(blockades "master 2 turn=0 sixes=0 | s0 c0 f0: 10@0+1 10@1+0* -1 -1 | s1 c0 f0: 38@0+1 38@1+0* -1 -1")
run_rules(0 --throw 4 --position "${blockades}")
expect_json(0 GET automatic)
expect_json(2 LENGTH moves 0 captured)
expect_json(1 GET moves 0 after seats 0 pawns 0 partner)
expect_json(ON GET moves 0 after seats 0 hasCaptured)

run_rules(0 --position "${start}" --throw 3)
expect_json(ON GET turnEnds)
expect_json(1 GET after turn)

run_rules(0 --help)
string(FIND "${out}" "--position TEXT" found)
if(found EQUAL -1)
  message(FATAL_ERROR "--help does not explain --position: ${out}")
endif()

run_rules(2 --position "classic 2 turn=0 sixes=0 | s0 c0 f0: -1 -1 -1 | s1 c0 f0: -1 -1 -1 -1" --throw 6)
expect_refusal("--position: pawn 3 of seat 0")
run_rules(2 --position "${start}" --throw 7)
expect_refusal("--throw: expected one digit 1 to 6, not '7'")
run_rules(2 --position "${start}")
expect_refusal("--throw is missing")
run_rules(2 --position "${start}" --throw)
expect_refusal("--throw needs a value")
run_rules(2 --position "${start}" --throw 6 --colour red)
expect_refusal("unknown argument '--colour'")
