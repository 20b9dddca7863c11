#!/usr/bin/env bash
# Builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh tests
LUDO_CMAKE_ARGS="${LUDO_CMAKE_ARGS:-} -DLUDO_BUILD_TESTS=ON -DLUDO_BUILD_BENCH=ON" scripts/build.sh
ctest --test-dir "${LUDO_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
