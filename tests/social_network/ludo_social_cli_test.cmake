# Runs the built ludo-social as an operator would with arguments it must refuse: each refusal
# is one line on standard error naming the problem, with exit status 2 (1 for a data folder,
# an address or a secret file it cannot use), and --help explains every flag.
#   cmake -DLUDO_SOCIAL=<path of ludo-social> -DWORK_DIR=<scratch folder> -P ludo_social_cli_test.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../cli_checks.cmake)

function(run_social expected_status)
  run_expecting(${LUDO_SOCIAL} ludo-social ${expected_status} ${ARGN})
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run_social(0 --help)
expect_help_names(--data --listen --demo --client-id --client-secret-file --public-url --tls-cert
                  --tls-key ada@example.org demo-password SIGTERM)

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
set(data "${WORK_DIR}/data")

foreach(case "--listen;127.0.0.1:0|--data DIR is required"
             "--data;${data};--listen;localhost|--listen wants ADDR:PORT"
             "--data;${data};--listen;127.0.0.1:65536|--listen wants ADDR:PORT"
             "--data;${data};--client-id;a b|--client-id wants"
             "--data;${data};--public-url;ftp://x|--public-url wants"
             "--data;${data};--public-url;http://x/|--public-url wants"
             "--data;${data};--tls-cert;c.pem|--tls-cert FILE needs --tls-key FILE"
             "--data;${data};--frobnicate|--frobnicate")
  expect_refused(run_social "${case}")
endforeach()

file(WRITE "${WORK_DIR}/not-a-folder" "")
run_social(1 --data "${WORK_DIR}/not-a-folder" --listen 127.0.0.1:0)
expect_refusal("not-a-folder")
run_social(1 --data "${data}" --listen 127.0.0.1:0 --client-secret-file "${WORK_DIR}/absent")
expect_refusal("absent")
file(WRITE "${WORK_DIR}/empty-secret" "\n")
run_social(1 --data "${data}" --listen 127.0.0.1:0 --client-secret-file "${WORK_DIR}/empty-secret")
expect_refusal("1 to 256 characters")
