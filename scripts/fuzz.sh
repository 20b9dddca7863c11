#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each from its seed corpus.
#   scripts/fuzz.sh                  every target for LUDO_FUZZ_SECONDS (default 5) seconds
#   scripts/fuzz.sh room_frames ...  only the targets named
# LUDO_FUZZ_BUILD_TYPE sets the CMake build type (CI builds Debug, as its tests there are).
# New inputs that widen coverage go to build-fuzz/corpus/<target>/, not into the repository;
# an input that breaks a property is kept as build-fuzz/<target>-crash-*; every target still
# runs, and the script then fails naming those that broke.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${LUDO_FUZZ_SECONDS:-5}"
build="${LUDO_FUZZ_BUILD_DIR:-build-fuzz}"
if ! command -v clang++-14 >/dev/null 2>&1; then
  echo "fuzz.sh needs clang++-14 and libclang-rt-14-dev: run scripts/install-deps.sh tests." >&2
  exit 1
fi

# The tests' and benchmarks' settings are left as the folder has them: CI runs the tests under
# the sanitizers in this same build first, and only the fuzz targets are built here.
# LUDO_FUZZ_BUILD_TYPE (default RelWithDebInfo, fast for long runs) must match what the
# folder was built with, or everything is built again.
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DLUDO_FUZZ=ON \
  -DCMAKE_BUILD_TYPE="${LUDO_FUZZ_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
cmake --build "$build" --target ludo_fuzzers -j "${LUDO_JOBS:-$(nproc)}"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for folder in fuzz/corpus/*/; do
    targets+=("$(basename "$folder")")
  done
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
broken=()
for target in "${targets[@]}"; do
  if [ ! -x "$build/fuzz/fuzz_$target" ]; then
    echo "fuzz.sh: there is no fuzz target '$target'; the targets are the folders of fuzz/corpus/." >&2
    exit 2
  fi
  found="$build/corpus/$target"
  mkdir -p "$found"
  echo "== fuzz_$target for ${seconds} s =="
  # The found corpus comes first: new inputs are written there, the seeds stay as they are.
  log="$build/fuzz_$target.log"
  status=0
  # A dictionary of the input's words (frame types, field names) takes short runs further.
  case "$target" in
    *frames) dictionary=fuzz/dictionaries/frames.dict ;;
    backend_router | client_backend_answers) dictionary=fuzz/dictionaries/backend.dict ;;
    *) dictionary="fuzz/dictionaries/$target.dict" ;;
  esac
  options=(-max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1
    -artifact_prefix="$build/$target-")
  if [ -f "$dictionary" ]; then
    options+=(-dict="$dictionary")
  fi
  "$build/fuzz/fuzz_$target" "${options[@]}" "$found" "fuzz/corpus/$target" >"$log" 2>&1 ||
    status=$?
  grep -E '^stat::number_of_executed_units' "$log" || true
  if [ "$status" -ne 0 ]; then
    grep -A3 -E '^(property broken|==[0-9]+==ERROR|SUMMARY)' "$log" | head -n 20 >&2 || true
    broken+=("$target")
  fi
done

# Every target runs even when one breaks, so that one run shows all that is wrong.
if [ ${#broken[@]} -gt 0 ]; then
  for target in "${broken[@]}"; do
    echo "fuzz_$target found an input that breaks it: see $build/fuzz_$target.log;" \
      "the input is $build/$target-crash-*, replayed by $build/fuzz/fuzz_$target <file>." >&2
  done
  exit 1
fi
