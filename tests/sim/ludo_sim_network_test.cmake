# Runs the built ludo-sim over a slow network and at private tables: each client hears the
# others' events and departures late, each at its own moment, people leave, and at tables of
# three some clients start the match scene late. Every match must stay in step, pay out right
# and finish.
#   cmake -DLUDO_SIM=<path of ludo-sim> [-DSANITIZED=ON] -P ludo_sim_network_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/sim_runs.cmake)

# Over a slow network, with people leaving: each client hears the others' events and
# departures late, at its own moment; and private tables of three with late starters.
if(SANITIZED)
  expect_clean_run(1 --seats 4 --humans 3 --mode quick --seed 900 --latency 300 --jitter 250
                   --leave-rate 0.3)
  expect_clean_run(1 --seats 3 --mode quick --seed 910 --latency 150 --jitter 100)
else()
  expect_clean_run(12 --seats 4 --humans 3 --mode master --seed 900 --latency 300 --jitter 250
                   --leave-rate 0.3)
  expect_clean_run(12 --seats 2 --humans 2 --mode classic --seed 920 --latency 200 --jitter 150
                   --leave-rate 0.2)
  expect_clean_run(12 --seats 3 --mode quick --seed 910 --latency 150 --jitter 100
                   --leave-rate 0.2)
endif()
