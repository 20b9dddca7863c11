# Runs the built ludo-zorvi as a user would: headless games on the services inside the game
# end with one line per game whose coins follow from the place; a second run on the same data
# folder signs the same guest in by itself and goes on from the coins the first run left;
# malformed arguments are refused on one line with exit status 2 (a plain address of another
# computer among them), and --help explains every flag; an unreachable server and certificate
# authorities that cannot be read stop the game at start; with no display the window is refused on one line saying how to play headless; a
# screenshot is drawn with no display on services of its own that are gone afterwards.
#   cmake -DLUDO_ZORVI=<path of ludo-zorvi> -DWORK=<scratch folder> -P ludo_zorvi_cli_test.cmake

function(run_game expected_status)
  execute_process(COMMAND ${LUDO_ZORVI} ${ARGN} TIMEOUT 600
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status STREQUAL expected_status)
    message(FATAL_ERROR "ludo-zorvi ${ARGN}\n  exit status ${status}, wanted ${expected_status}\n"
                        "  stdout: ${out}\n  stderr: ${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# The stake is 500 (the table screen opens there). Two seats: the winner gets twice the stake;
# four seats: three times for the first, the stake back for the second.
function(expected_coins seats place before result)
  if(place STREQUAL "")
    math(EXPR after "${before}")
  elseif(seats EQUAL 2 AND place EQUAL 1)
    math(EXPR after "${before} + 500")
  elseif(seats EQUAL 4 AND place EQUAL 1)
    math(EXPR after "${before} + 1000")
  elseif(seats EQUAL 4 AND place EQUAL 2)
    math(EXPR after "${before}")
  else()
    math(EXPR after "${before} - 500")
  endif()
  set(${result} ${after} PARENT_SCOPE)
endfunction()

# Checks the run printed `count` game lines of `seats` seats, each game's coins following from
# its place and starting where the last one ended; sets `last_coins` to the coins at the end
# and `first_coins` to those before the first game.
function(expect_games count seats)
  string(REGEX MATCHALL "game [0-9]+: [^\n]*" games "${out}")
  list(LENGTH games found)
  if(NOT found EQUAL count)
    message(FATAL_ERROR "wanted ${count} game lines, got: ${out}\n${err}")
  endif()
  set(previous "")
  set(number 0)
  foreach(line IN LISTS games)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^game ${number}: place ([1-4]) of ${seats}, coins -?[0-9]+ -> -?[0-9]+, finishing order: ([0-9A-F_BOT ]+)$")
      set(place ${CMAKE_MATCH_1})
      string(REPLACE " " ";" order "${CMAKE_MATCH_2}")
      list(LENGTH order placed)
      if(NOT placed EQUAL seats)
        message(FATAL_ERROR "'${line}' does not place every seat")
      endif()
    elseif(line MATCHES "^game ${number}: no place of ${seats} \\(a frozen board\\), coins (-?[0-9]+) -> (-?[0-9]+)$")
      set(place "")
    else()
      message(FATAL_ERROR "not a report of game ${number} at ${seats} seats: '${line}'")
    endif()
    string(REGEX REPLACE "^.*coins (-?[0-9]+) -> (-?[0-9]+).*$" "\\1;\\2" coins "${line}")
    list(GET coins 0 before)
    list(GET coins 1 after)
    expected_coins(${seats} "${place}" ${before} wanted)
    if(NOT after EQUAL wanted)
      message(FATAL_ERROR "'${line}': after ${before} coins and that place, ${wanted} were due")
    endif()
    if(NOT previous STREQUAL "" AND NOT before EQUAL previous)
      message(FATAL_ERROR "'${line}' starts from other coins than the last game left: ${previous}")
    endif()
    if(number EQUAL 1)
      set(first_coins ${before} PARENT_SCOPE)
    endif()
    set(previous ${after})
  endforeach()
  set(last_coins ${previous} PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/../cli_checks.cmake)

# No display here, whatever the machine running the tests has.
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

run_game(0 --help)
foreach(flag --server https:// --ca --social --social-browser --data --window --headless --autoplay --games --type --seed --speed
             --screenshot --scene --state --size --log --help --version --add-friends
             --accept-friend-requests --challenge --accept-invitations --show-friends
             --until-friends-offline --social-sign-in --link-social --invitations --share-results)
  string(FIND "${out}" "${flag}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "--help does not explain ${flag}:\n${out}")
  endif()
endforeach()
run_game(0 --version)
if(NOT out MATCHES "^ludo-zorvi [0-9]")
  message(FATAL_ERROR "--version printed '${out}'")
endif()

foreach(refused
    "--headless|--autoplay"
    "--headless;--autoplay;--games;10001|--games"
    "--headless;--autoplay;--server;127.0.0.1:7350;--invitations;0|--invitations"
    "--headless;--autoplay;--server;127.0.0.1:7350;--social-sign-in;--link-social|give one of them"
    "--headless;--autoplay;--social-sign-in|in the window"
    "--share-results|add --autoplay"
    "--headless;--autoplay;--games|needs a value"
    "--headless;--autoplay;--type;five|--type"
    "--headless;--autoplay;--type;two,,private|--type"
    "--headless;--autoplay;--type;two,private,|--type"
    "--headless;--autoplay;--challenge|add --type private"
    "--headless;--autoplay;--type;two;--accept-invitations|add --type private"
    "--headless;--autoplay;--type;private;--challenge;--accept-invitations|give one of them"
    "--show-friends|add --autoplay"
    "--headless;--autoplay;--speed;3|--speed"
    "--headless;--autoplay;--server;127.0.0.1:1;--speed;500|--speed"
    "--games;2|--autoplay"
    "--add-friends|add --autoplay"
    "--screenshot;a.png;--scene;GameScene;--accept-friend-requests|takes only"
    "--server;localhost|HOST:PORT"
    "--server;http://example.com:7350|give https://example.com:7350"
    "--server;192.0.2.7:7350|give https://192.0.2.7:7350"
    "--server;127.0.0.1:7350;--ca;ca.pem|goes with --server https://"
    "--ca;ca.pem|goes with --server https://"
    "--social;https://social.example|goes with --server"
    "--server;127.0.0.1:7350;--social;http://social.example|over https only"
    "--server;127.0.0.1:7350;--social;https://social.example/?x=1|no query"
    "--server;127.0.0.1:7350;--social-browser;firefox|add --social URL"
    "--server;127.0.0.1:7350;--social;http://127.0.0.1:7360;--ca;ca.pem|--social https://HOST"
    "--screenshot;a.png;--scene;LoginSplash;--social;https://social.example|takes only"
    "--server;127.0.0.1:0|port"
    "--server;127.0.0.1:99999|port"
    "--seed;-1;--headless;--autoplay|--seed"
    "--log;--log|twice"
    "--frobnicate|unknown argument"
    "--window;100x100|--window"
    "--window;450|--window"
    "--headless;--autoplay;--window;450x800|--headless has none"
    "--scene;MenuScene|--screenshot FILE"
    "--screenshot;a.png|--scene NAME"
    "--screenshot;a.png;--scene;MenuScene;--headless|takes only"
    "--screenshot;a.png;--scene;MenuScene;--data;here|takes only"
    "--screenshot;a.png;--scene;MenuScene;--size;8x8|--size"
    "--screenshot;a.png;--scene;Lobby|LoginSplash, MenuScene and GameScene"
    "--screenshot;a.png;--scene;GameScene;--state;dance|its states are match, results")
  expect_refused(run_game "${refused}")
endforeach()

# No display to open the window on: the player is told so, and how to play without one.
run_game(1)
expect_refusal("no display to open the game window on")
expect_refusal("run 'ludo-zorvi --headless --autoplay'")

# A screenshot needs no display; the services it played on are removed afterwards.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/tmp")
set(ENV{TMPDIR} "${WORK}/tmp")
run_game(0 --screenshot "${WORK}/menu.png" --scene MenuScene --size 180x320)
unset(ENV{TMPDIR})
file(READ "${WORK}/menu.png" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "--screenshot wrote no PNG file: ${err}")
endif()
file(GLOB left "${WORK}/tmp/*")
if(left)
  message(FATAL_ERROR "--screenshot left its services behind: ${left}")
endif()
run_game(1 --screenshot "${WORK}/no-folder/menu.png" --scene LoginSplash)
expect_refusal("${WORK}/no-folder/menu.png")

# A server that is not there is named, with what to do.
file(REMOVE_RECURSE "${WORK}")
run_game(1 --headless --autoplay --server 127.0.0.1:1 --data "${WORK}/nobody")
expect_refusal("Nothing answers at 127.0.0.1:1")
run_game(1 --headless --autoplay --server https://127.0.0.1:1 --data "${WORK}/nobody")
expect_refusal("Nothing answers at 127.0.0.1:1")

# Authorities the game cannot read stop it at start, saying which file and what it must hold.
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/not-a-ca.pem" "nothing like a certificate\n")
foreach(ca "${WORK}/absent.pem" "${WORK}/not-a-ca.pem")
  run_game(1 --headless --autoplay --server https://127.0.0.1:1 --ca "${ca}"
           --data "${WORK}/nobody")
  expect_refusal("cannot use ${ca} as certificate authorities")
  expect_refusal("give a PEM file of CA certificates")
endforeach()

# The social network's certificate is checked with the same authorities, read before anything
# is reached.
run_game(1 --headless --autoplay --server https://127.0.0.1:1 --social https://127.0.0.1:2
         --ca "${WORK}/absent.pem" --data "${WORK}/nobody")
expect_refusal("cannot check the social network's certificate: cannot use ${WORK}/absent.pem")

# A data folder that cannot be one.
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/a-file" "")
run_game(1 --headless --autoplay --data "${WORK}/a-file/player")
expect_refusal("give --data DIR")

# Games against computer players on the services inside the game.
run_game(0 --headless --autoplay --games 3 --seed 7 --data "${WORK}/player")
expect_games(3 2)
if(NOT first_coins EQUAL 5000)
  message(FATAL_ERROR "a new guest starts with 5000 coins, this one with ${first_coins}")
endif()
set(left ${last_coins})

# The same folder: the guest is signed in again by itself and keeps his coins.
run_game(0 --headless --autoplay --type four --seed 8 --data "${WORK}/player")
expect_games(1 4)
if(NOT first_coins EQUAL left)
  message(FATAL_ERROR "the second run started with ${first_coins} coins, the first left ${left}")
endif()
