#!/usr/bin/env bash
# Configures and builds the project in $LUDO_BUILD_DIR (default: build), with any extra CMake
# arguments in $LUDO_CMAKE_ARGS. Further arguments name the targets to build (default: all).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${LUDO_BUILD_DIR:-build}"
read -r -a extra <<< "${LUDO_CMAKE_ARGS:-}"
cmake -S . -B "$build_dir" -G Ninja "${extra[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$build_dir" --target "$@"
else
  cmake --build "$build_dir"
fi
