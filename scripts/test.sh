#!/usr/bin/env bash
# Builds everything and runs every test. CMake arguments in $LUDO_CMAKE_ARGS come last, so a
# caller may leave something out (CI's sanitizer build: -DLUDO_BUILD_BENCH=OFF).
# LUDO_SKIP_SLOW=1 leaves out the tests labelled slow, which play in real time (CI's sanitizer
# pass: they have run in the plain build, and instrumented beside the others on two cores they
# starve).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh tests
LUDO_CMAKE_ARGS="-DLUDO_BUILD_TESTS=ON -DLUDO_BUILD_BENCH=ON ${LUDO_CMAKE_ARGS:-}" scripts/build.sh
build_dir="${LUDO_BUILD_DIR:-build}"
if [ -n "${LUDO_SKIP_SLOW:-}" ]; then
  ctest --test-dir "$build_dir" --output-on-failure -LE slow -j "$(nproc)"
  exit
fi
# The slow tests mostly wait on the real clock, so they run beside the others, three at a time,
# instead of holding the processor slots the others need.
slow_log="$build_dir/slow-tests.log"
ctest --test-dir "$build_dir" --output-on-failure -L slow -j 3 > "$slow_log" 2>&1 &
slow=$!
status=0
ctest --test-dir "$build_dir" --output-on-failure -LE slow -j "$(nproc)" || status=$?
wait "$slow" || status=$?
echo "== The tests that play in real time =="
cat "$slow_log"
exit "$status"
