#!/usr/bin/env bash
# Installs the Debian packages a build needs, only those missing.
#   scripts/install-deps.sh game    what building and running the game needs
#   scripts/install-deps.sh tests   that, plus what the tests need
set -euo pipefail

game_packages=(cmake ninja-build g++ pkg-config libsqlite3-dev libsodium-dev libunistring-dev libboost-dev libssl-dev ca-certificates nlohmann-json3-dev zlib1g-dev libsecret-1-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev fonts-dejavu-core)
test_packages=(openssl libgtest-dev libgmock-dev clang-format clang-14 libclang-rt-14-dev libbenchmark-dev dbus-daemon gnome-keyring xvfb xauth xdotool xclip chromium nodejs)

case "${1:-game}" in
  game) wanted=("${game_packages[@]}") ;;
  tests) wanted=("${game_packages[@]}" "${test_packages[@]}") ;;
  *) echo "install-deps.sh: say 'game' or 'tests', not '$1'." >&2; exit 2 ;;
esac

# npm drives the browser test's installation; a Node.js from outside Debian brings its own.
if [ "${1:-game}" = tests ] && ! command -v npm >/dev/null 2>&1; then
  wanted+=(npm)
fi
missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
# The browser test drives Chromium with puppeteer-core, pinned by its lockfile.
install_browser_driver() {
  local driver
  driver="$(cd "$(dirname "$0")/.." && pwd)/tests/social_network/browser"
  if [ "$1" = tests ] && [ ! -d "$driver/node_modules/puppeteer-core" ]; then
    echo "Installing puppeteer-core for the browser test ..."
    (cd "$driver" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
  fi
}
if [ ${#missing[@]} -eq 0 ]; then
  install_browser_driver "${1:-game}"
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "These packages are missing and there is no apt-get to install them: ${missing[*]}" >&2
  exit 1
fi
sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo=(sudo)
  else
    echo "These packages are missing: ${missing[*]}. Install them as root (apt-get install)." >&2
    exit 1
  fi
fi
echo "Installing ${missing[*]} ..."
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
install_browser_driver "${1:-game}"
