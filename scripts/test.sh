#!/usr/bin/env bash
# Builds everything and runs every test. CMake arguments in $LUDO_CMAKE_ARGS come last, so a
# caller may leave something out (CI's sanitizer build: -DLUDO_BUILD_BENCH=OFF).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh tests
LUDO_CMAKE_ARGS="-DLUDO_BUILD_TESTS=ON -DLUDO_BUILD_BENCH=ON ${LUDO_CMAKE_ARGS:-}" scripts/build.sh
ctest --test-dir "${LUDO_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
