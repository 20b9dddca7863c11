# Runs the built ludo-server as an operator would with arguments it must refuse: each refusal
# is one line on standard error naming the problem, with exit status 2 (1 for a data folder or
# a certificate it cannot use), and --help explains every flag.
#   cmake -DLUDO_SERVER=<path of ludo-server> -DOPENSSL=<path of openssl> -DWORK_DIR=<scratch folder>
#         -P ludo_server_cli_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../cli_checks.cmake)

function(run_server expected_status)
  run_expecting(${LUDO_SERVER} ludo-server ${expected_status} ${ARGN})
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run_server(0 --help)
expect_help_names(--data --listen --title --realtime-app --chat-app --app-version --threads --heartbeat
                  --hash-threads --account-failures --address-failures --new-accounts
                  --max-connections-per-address --tls-cert --tls-key --social
                  --social-client-id --social-client-secret-file --social-ca 1011 1012 1014
                  --help SIGTERM SIGHUP)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(data "${WORK_DIR}/data")

run_server(2 --listen 127.0.0.1:0)
expect_refusal("--data DIR is missing")
run_server(2 --data "${data}" --listen localhost)
expect_refusal("--listen wants ADDR:PORT")
run_server(2 --data "${data}" --listen 127.0.0.1:65536)
expect_refusal("--listen wants ADDR:PORT")
run_server(2 --data "${data}" --listen 300.1.1.1:7350)
expect_refusal("--listen wants ADDR:PORT")
run_server(2 --data "${data}" --threads 0)
expect_refusal("--threads wants a number from 1 to 64")
run_server(2 --data "${data}" --threads 4x)
expect_refusal("--threads wants a number from 1 to 64")
foreach(count 0 65536 9x)
  run_server(2 --data "${data}" --max-connections-per-address ${count})
  expect_refusal("--max-connections-per-address wants a number from 1 to 65535")
endforeach()
# Below the clients' 5 s pings every idle session would be ended.
foreach(heartbeat 0 5 601 7s -6)
  run_server(2 --data "${data}" --heartbeat "${heartbeat}")
  expect_refusal("--heartbeat wants seconds from 6 to 600")
endforeach()
run_server(2 --data "${data}" --hash-threads 0)
expect_refusal("--hash-threads wants a number from 1 to 16")
foreach(flag --account-failures --address-failures --new-accounts)
  run_server(2 --data "${data}" ${flag} -1)
  expect_refusal("${flag} wants a number from 0 to 1000000")
endforeach()
run_server(2 --data "${data}" --title "4A 7E")
expect_refusal("--title wants")
foreach(version 1..4 .1 1. 1,4 v1)
  run_server(2 --data "${data}" --app-version ${version})
  expect_refusal("--app-version wants numbers joined by dots")
endforeach()
run_server(2 --data "${data}" --chat-app "chat app")
expect_refusal("--chat-app wants")
run_server(2 --data "${data}" --verbose)
expect_refusal("unknown argument '--verbose'")
run_server(2 --data "${data}" --data "${data}")
expect_refusal("--data is given twice")
run_server(2 --data)
expect_refusal("--data needs a value")

file(WRITE "${WORK_DIR}/not-a-folder" "")
run_server(1 --data "${WORK_DIR}/not-a-folder" --listen 127.0.0.1:0)
expect_refusal("not-a-folder")

# TLS: the certificate and its key go together, and a key other users may read is refused
# before anything is served.
run_server(2 --data "${data}" --tls-cert "${WORK_DIR}/server.pem")
expect_refusal("--tls-cert FILE needs --tls-key FILE")
run_server(2 --data "${data}" --tls-key "${WORK_DIR}/server.key")
expect_refusal("--tls-key FILE needs --tls-cert FILE")
execute_process(COMMAND ${OPENSSL} req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes
                        -keyout "${WORK_DIR}/server.key" -out "${WORK_DIR}/server.pem" -days 1
                        -subj /CN=localhost
  RESULT_VARIABLE made OUTPUT_QUIET ERROR_QUIET)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "openssl could not make a test certificate (status ${made})")
endif()
file(CHMOD "${WORK_DIR}/server.key" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
run_server(1 --data "${data}" --listen 127.0.0.1:0 --tls-cert "${WORK_DIR}/server.pem"
           --tls-key "${WORK_DIR}/server.key")
expect_refusal("may be read by other users (mode 0644)")
file(CHMOD "${WORK_DIR}/server.key" PERMISSIONS OWNER_READ OWNER_WRITE)
run_server(1 --data "${data}" --listen 127.0.0.1:0 --tls-cert "${WORK_DIR}/absent.pem"
           --tls-key "${WORK_DIR}/server.key")
expect_refusal("absent.pem")

# The social network: its address, the client's secret that goes with it, and a secret file
# other users may read refused before anything is served.
set(secret "${WORK_DIR}/client-secret")
foreach(case
    "--social;http://127.0.0.1:7360|--social URL needs --social-client-secret-file FILE"
    "--social;ftp://social.example.org;--social-client-secret-file;${secret}|http:// or https://"
    "--social;http://user:pw@social.example.org;--social-client-secret-file;${secret}|user name"
    "--social;http://social.example.org/a?b;--social-client-secret-file;${secret}|query"
    "--social-client-secret-file;${secret}|--social-client-secret-file needs --social URL"
    "--social-client-id;ludo-zorvi|--social-client-id needs --social URL"
    "--social-ca;${WORK_DIR}/ca.pem|--social-ca needs --social URL"
    "--social;http://127.0.0.1:7360;--social-client-secret-file;${secret};--social-client-id;a b|--social-client-id wants")
  expect_refused(run_server "--data;${data};${case}")
endforeach()
set(social --data "${data}" --listen 127.0.0.1:0 --social http://127.0.0.1:7360
           --social-client-secret-file "${secret}")
run_server(1 ${social})
expect_refusal("client-secret cannot be opened")
file(WRITE "${secret}" "the-secret\n")
file(CHMOD "${secret}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
run_server(1 ${social})
expect_refusal("may be read by other users (mode 0644)")
file(CHMOD "${secret}" PERMISSIONS OWNER_READ OWNER_WRITE)
file(WRITE "${secret}" "\n")
run_server(1 ${social})
expect_refusal("must be 1 to 256 characters on one line")
file(WRITE "${secret}" "the-secret\n")
run_server(1 --data "${data}" --listen 127.0.0.1:0 --social https://127.0.0.1:7360
           --social-client-secret-file "${secret}" --social-ca "${WORK_DIR}/absent-ca.pem")
expect_refusal("--social-ca")
