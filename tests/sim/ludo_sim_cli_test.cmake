# Runs the built ludo-sim as a user would: seeded runs across modes, seat counts, people
# leaving and idling end with one JSON line whose checks all passed; the same seed plays the
# same matches on any number of threads; malformed arguments are refused on one line with
# exit status 2, and --help explains every flag.
#   cmake -DLUDO_SIM=<path of ludo-sim> [-DSANITIZED=ON] -P ludo_sim_cli_test.cmake

function(run_sim expected_status)
  execute_process(COMMAND ${LUDO_SIM} ${ARGN} TIMEOUT 600
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "ludo-sim ${ARGN}\n  exit status ${status}, wanted ${expected_status}\n"
                        "  stdout: ${out}\n  stderr: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# The report: the last line of standard output, one JSON object.
function(last_report result)
  string(STRIP "${out}" text)
  string(REGEX REPLACE "^.*\n" "" line "${text}")
  string(JSON type ERROR_VARIABLE problem TYPE "${line}")
  if(problem OR NOT type STREQUAL "OBJECT")
    message(FATAL_ERROR "the last line is no JSON object: '${line}' (${problem})")
  endif()
  set(${result} "${line}" PARENT_SCOPE)
endfunction()

function(expect_field report field expected)
  string(JSON value ERROR_VARIABLE problem GET "${report}" ${field})
  if(problem OR NOT value STREQUAL expected)
    message(FATAL_ERROR "${field} is '${value}', wanted '${expected}' in ${report}\n${err}")
  endif()
endfunction()

# A seeded run of `count` matches: every check passed and every field is there.
function(expect_clean_run count)
  run_sim(0 --matches ${count} ${ARGN} --jobs 2 --json)
  last_report(report)
  expect_field("${report}" matches ${count})
  expect_field("${report}" in_step ON)
  expect_field("${report}" payouts_ok ON)
  expect_field("${report}" unfinished 0)
  foreach(field seconds matches_per_second turns_mean frozen)
    string(JSON type ERROR_VARIABLE problem TYPE "${report}" ${field})
    if(problem OR NOT type STREQUAL "NUMBER")
      message(FATAL_ERROR "${field} is missing or no number in ${report}")
    endif()
  endforeach()
  string(JSON turns GET "${report}" turns_mean)
  if(turns LESS_EQUAL 0)
    message(FATAL_ERROR "no turns were played: ${report}")
  endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../cli_checks.cmake)

run_sim(0 --help)
foreach(flag --matches --seats --humans --mode --seed --leave-rate --idle-rate --offline --jobs
             --log --json --help)
  string(FIND "${out}" "${flag}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "--help does not explain ${flag}:\n${out}")
  endif()
endforeach()

foreach(refused
    "--seats;3|--seats wants 2 or 4"
    "--humans;3;--seats;2|--humans wants a number from 1 to 2"
    "--humans;0|--humans wants a number from 1 to 4"
    "--mode;fast|--mode wants classic, master or quick"
    "--matches;0|--matches wants a number from 1 to 1000000"
    "--matches;12x|--matches wants a number"
    "--seed;-1|--seed wants a whole number"
    "--leave-rate;1.5|--leave-rate wants a chance from 0 to 1"
    "--idle-rate;nan|--idle-rate wants a chance from 0 to 1"
    "--jobs;0|--jobs wants a number from 1 to 256"
    "--offline;--humans;2|--offline plays one person"
    "--verbose|unknown argument '--verbose'"
    "--json;--json|--json is given twice"
    "--seed;1;--seed;2|--seed is given twice"
    "--mode|--mode needs a value")
  expect_refused(run_sim "${refused}")
endforeach()

# Computer seats with one person, a person alone, several people with and without computer
# seats, leavers and idlers, in every mode. A sanitized build plays one match of each, with
# seeds whose matches are short.
if(SANITIZED)
  expect_clean_run(1 --seats 2 --humans 1 --mode master --seed 101 --leave-rate 0.3)
  expect_clean_run(1 --seats 2 --offline --mode quick --seed 202 --idle-rate 0.1)
  expect_clean_run(1 --seats 4 --humans 1 --mode quick --seed 300 --leave-rate 0.2)
  expect_clean_run(1 --seats 2 --humans 2 --mode classic --seed 404 --leave-rate 0.1)
  expect_clean_run(1 --seats 4 --humans 2 --mode quick --seed 509 --leave-rate 0.1)
  set(replayed --matches 1 --seats 2 --humans 2 --mode quick --seed 800 --leave-rate 0.3)
else()
  expect_clean_run(60 --seats 2 --humans 1 --mode quick --seed 100 --leave-rate 0.3)
  expect_clean_run(60 --seats 2 --offline --mode master --seed 200 --idle-rate 0.1)
  expect_clean_run(60 --seats 4 --humans 1 --mode quick --seed 300 --leave-rate 0.2)
  expect_clean_run(20 --seats 2 --humans 2 --mode classic --seed 400 --leave-rate 0.1
                   --idle-rate 0.05)
  expect_clean_run(20 --seats 4 --humans 2 --mode quick --seed 500 --leave-rate 0.1)
  expect_clean_run(10 --seats 4 --humans 2 --mode master --seed 600)
  expect_clean_run(10 --seats 4 --humans 4 --mode classic --seed 700 --leave-rate 0.3)
  set(replayed --matches 2 --seats 4 --humans 3 --mode quick --seed 800 --leave-rate 0.3)
endif()

# A seed plays the same matches whatever the number of threads.
run_sim(0 ${replayed} --jobs 1 --json)
last_report(alone)
run_sim(0 ${replayed} --jobs 2 --json)
last_report(threaded)
foreach(field turns_mean in_step payouts_ok frozen unfinished)
  string(JSON a GET "${alone}" ${field})
  string(JSON b GET "${threaded}" ${field})
  if(NOT a STREQUAL b)
    message(FATAL_ERROR "${field} differs between 1 and 2 threads: ${alone} vs ${threaded}")
  endif()
endforeach()
