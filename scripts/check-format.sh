#!/usr/bin/env bash
# Fails, naming the files, when a tracked C++ file differs from what clang-format makes of it.
# The files are checked in batches on every core (LUDO_FORMAT_JOBS sets another count).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.h.in' 2>/dev/null || true)
if [ ${#files[@]} -eq 0 ]; then
  mapfile -t files < <(find apps core engine platform tests -name '*.cpp' -o -name '*.h' 2>/dev/null)
fi
jobs=${LUDO_FORMAT_JOBS:-$(nproc 2>/dev/null || echo 2)}
# Each batch prints the names of its files that are not formatted; a file gone since listing is
# skipped.
mapfile -t bad < <(printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "$jobs" sh -c '
  for file; do
    [ -f "$file" ] || continue
    clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || echo "$file"
  done' check-format | sort)
if [ ${#bad[@]} -gt 0 ]; then
  echo "Not formatted (run clang-format -i on them):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "All ${#files[@]} C++ files are formatted."
