#!/usr/bin/env bash
# Builds everything and runs every test. CMake arguments in $LUDO_CMAKE_ARGS come last, so a
# caller may leave something out (CI's sanitizer build: -DLUDO_BUILD_BENCH=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh tests
LUDO_CMAKE_ARGS="-DLUDO_BUILD_TESTS=ON -DLUDO_BUILD_BENCH=ON ${LUDO_CMAKE_ARGS:-}" scripts/build.sh
build="${LUDO_BUILD_DIR:-build}"
# The tests labelled slow mostly wait in real time (whole games over a real server, the real
# window): they run beside the others, at least three at a time, rather than hold the CPU's
# slots while they wait. Their report follows the others'.
cores="$(nproc)"
ctest --test-dir "$build" --output-on-failure -L slow -j "$((cores > 3 ? cores : 3))" \
  > "$build/slow-tests.log" 2>&1 &
slow=$!
status=0
ctest --test-dir "$build" --output-on-failure -LE slow -j "$cores" || status=$?
wait "$slow" || status=$?
echo "== The slow tests =="
cat "$build/slow-tests.log"
exit "$status"
