#!/usr/bin/env bash
# Runs the credential store's Secret Service cases on private session buses, headless:
#   1. a bus on which nobody provides the Secret Service (no service files, so nothing starts);
#   2. a bus on which gnome-keyring runs with a fresh login keyring, unlocked.
# Everything lives in a temporary home that is removed afterwards; a desktop's own bus and
# keyring are never touched. Usage: run_with_secret_service.sh TEST_BINARY
set -euo pipefail

test_binary=${1:?"say which test binary to run"}
for tool in dbus-run-session dbus-daemon gnome-keyring-daemon; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing: scripts/install-deps.sh tests installs it." >&2
    exit 1
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/home" "$work/runtime" "$work/buses"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" XDG_DATA_HOME="$work/home/.local/share" \
  XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
unset GNOME_KEYRING_CONTROL DISPLAY WAYLAND_DISPLAY

cat >"$work/bare-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work/buses</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

# Runs one group and fails unless every case in it ran and passed: a skip here means the bus
# was not what the cases expect.
run_group() {
  local bus=$1 filter=$2 output="$work/$1.out"
  shift 2
  local status=0
  LUDO_TEST_SECRET_BUS=$bus "$@" "$test_binary" --gtest_filter="$filter" >"$output" 2>&1 || status=$?
  cat "$output"
  if [ "$status" -ne 0 ]; then
    echo "The $bus-bus cases failed (status $status)." >&2
    exit 1
  fi
  if ! grep -q '^\[  PASSED  \] [1-9]' "$output" || grep -q '^\[  SKIPPED \]' "$output"; then
    echo "The $bus-bus cases did not all run: see the output above." >&2
    exit 1
  fi
}

run_group bare 'SecretServiceAbsent.*' dbus-run-session --config-file="$work/bare-bus.conf" --

# gnome-keyring creates the login keyring with the password it reads here and unlocks it, so no
# prompt (which would need a display) is ever shown.
cat >"$work/keyring.sh" <<'SCRIPT'
#!/bin/sh
set -e
printf '%s' ludo-test-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null
exec "$@"
SCRIPT
chmod +x "$work/keyring.sh"
run_group keyring 'SecretServiceKeyring.*' dbus-run-session -- "$work/keyring.sh"
