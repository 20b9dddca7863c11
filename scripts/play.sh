#!/usr/bin/env bash
# Builds the game and starts it; arguments go to ludo-zorvi.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh game
LUDO_CMAKE_ARGS="${LUDO_CMAKE_ARGS:-} -DLUDO_BUILD_TESTS=OFF" scripts/build.sh ludo-zorvi
if [ $# -eq 0 ]; then
  set -- --help
fi
exec "${LUDO_BUILD_DIR:-build}/apps/ludo_zorvi/ludo-zorvi" "$@"
