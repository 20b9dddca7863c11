#!/usr/bin/env bash
# Builds the game and starts it; arguments go to ludo-zorvi.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh game
build_dir="${LUDO_BUILD_DIR:-build}"
# A new build folder leaves the tests and benchmarks out (their packages may be missing); an
# existing one keeps its choice, so playing and testing share one build.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  export LUDO_CMAKE_ARGS="${LUDO_CMAKE_ARGS:-} -DLUDO_BUILD_TESTS=OFF -DLUDO_BUILD_BENCH=OFF"
fi
scripts/build.sh ludo-zorvi
# With no options the game opens its window; --headless --autoplay plays with none.
exec "$build_dir/apps/ludo_zorvi/ludo-zorvi" "$@"
