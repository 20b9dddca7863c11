#!/usr/bin/env bash
# Runs ludo-social on a scratch folder and drives its pages in headless Chromium
# (social_pages.mjs), then stops it.
#   run_browser_test.sh LUDO_SOCIAL NODE CHROMIUM WORK_DIR
set -euo pipefail
social="$1" node="$2" chromium="$3" work="$4"
here="$(cd "$(dirname "$0")" && pwd)"
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  echo "puppeteer-core is missing in $here: run scripts/install-deps.sh tests." >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work"
"$social" --listen 127.0.0.1:0 --data "$work/data" >"$work/out" 2>"$work/social.log" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  grep -q "listening on" "$work/out" && break
  sleep 0.1
done
port=$(sed -n 's/^ludo-social listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$work/out")
if [ -z "$port" ]; then
  echo "ludo-social did not start; see $work/social.log" >&2
  exit 1
fi
"$node" "$here/social_pages.mjs" "http://127.0.0.1:$port" "$chromium"
