# Runs the built ludo-sim as a user would: seeded runs across modes, seat counts, people
# leaving and idling end with one JSON line whose checks all passed; the same seed plays the
# same matches on any number of threads; malformed arguments are refused on one line with
# exit status 2, and --help explains every flag.
#   cmake -DLUDO_SIM=<path of ludo-sim> [-DSANITIZED=ON] -P ludo_sim_cli_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/sim_runs.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/../cli_checks.cmake)

run_sim(0 --help)
foreach(flag --matches --seats --humans --mode --seed --leave-rate --idle-rate --latency --jitter
             --offline --jobs --log --json --help)
  string(FIND "${out}" "${flag}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "--help does not explain ${flag}:\n${out}")
  endif()
endforeach()

foreach(refused
    "--seats;5|--seats wants 2, 3 or 4"
    "--seats;3;--humans;2|--humans wants 3 at a private table"
    "--seats;3;--offline|--offline plays one person against computer seats, not a private"
    "--latency;-5|--latency wants milliseconds from 0 to 10000"
    "--latency;10001|--latency wants milliseconds from 0 to 10000"
    "--latency;100;--jitter;150|--jitter wants milliseconds from 0 to the latency (100)"
    "--jitter;20|--jitter wants milliseconds from 0 to the latency (0)"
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
