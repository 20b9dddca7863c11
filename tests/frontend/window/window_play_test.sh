#!/usr/bin/env bash
# Plays the real game window for a few seconds on a virtual X display, with the clicks a
# person would make: the guest sign-in, the quick game against computer players, the local
# dice once the match is up, the exit button's question (stay, then leave). The game must stay
# up through it, end cleanly on SIGTERM, and have played for real: a headless run on the same
# data folder signs the same guest in and starts from the coins the window's match left (the
# stake paid). Then a whole match autoplayed in the window: its results must give the headline
# and the net coins. A last run checks that SHARE puts a private room's code on the desktop's
# clipboard (read back with xclip), and the sign-in windows are used by keyboard: Tab between
# the fields, Return to send.
#   window_play_test.sh <ludo-zorvi> <scratch folder>
# Exits 77 (skipped) when xvfb-run is missing.
set -euo pipefail

if [ "${1:-}" != --on-display ]; then
  if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is missing (Debian package xvfb): the window test is skipped."
    exit 77
  fi
  rm -rf "$2"
  mkdir -p "$2"
  exec xvfb-run -a -s "-screen 0 1024x1024x24" "$0" --on-display "$1" "$2"
fi
game=$2
work=$3
log="$work/window.log"

# The window is 450 x 800 pixels: 0.625 pixels per design unit, the design space's centre at
# (225, 400), y downwards.
click() {
  xdotool mousemove --window "$window" $((225 + $1 * 5 / 8)) $((400 - $2 * 5 / 8)) click 1
}
still_running() {
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "ludo-zorvi ended while it was being played ($1); its log:"
    cat "$log"
    exit 1
  fi
}
# Waits up to $2 seconds for the log to show $1.
wait_for_log() {
  for _ in $(seq "$2"); do
    grep -q "$1" "$log" && return 0
    still_running "waiting for '$1'"
    sleep 1
  done
  echo "the game's log never showed '$1'; its log:"
  cat "$log"
  exit 1
}

# Opens the game's window on the data folder $1, logging to $log; sets $pid and $window.
open_window() {
  # A sanitized build checks no leaks in the window's run: the display's libraries that SDL
  # loads and unloads (Xlib, D-Bus) keep allocations of their own to the end.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$game" --data "$1" --window 450x800 --log >"$log" 2>&1 &
  pid=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Ludo Zorvi$' | head -n 1)
  if [ -z "$window" ]; then
    echo "no window named 'Ludo Zorvi' appeared; the game's log:"
    cat "$log"
    exit 1
  fi
  sleep 2
}
# Ends the game with SIGTERM; it must end with status 0.
close_window() {
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "ludo-zorvi ended with status $status on SIGTERM instead of 0; its log:"
    cat "$log"
    exit 1
  fi
}

open_window "$work/player"
click 0 -60 # PLAY AS GUEST
sleep 3
still_running "after the guest sign-in"
click 0 220 # QUICK GAME
# The room waits for opponents, fills the seats with computer players, then starts.
wait_for_log "Scene loaded: GameScene" 60
sleep 2
for _ in $(seq 12); do
  click -110 -400 # the local seat's dice
  sleep 1
  still_running "during the match"
done

# --- The match's exit button asks first: the stake is lost. ---
menus() { grep -c "Scene loaded: MenuScene" "$log" || true; }
menus_before=$(menus)
click -270 590 # EXIT
sleep 2
still_running "after EXIT"
if [ "$(menus)" -ne "$menus_before" ]; then
  echo "EXIT left the match at once instead of asking first; the game's log:"
  cat "$log"
  exit 1
fi
click 120 -100 # STAY
sleep 1
click -270 590 # EXIT
sleep 1
click -120 -100 # LEAVE
for _ in $(seq 20); do
  [ "$(menus)" -gt "$menus_before" ] && break
  still_running "after LEAVE"
  sleep 1
done
if [ "$(menus)" -eq "$menus_before" ]; then
  echo "LEAVE in the question did not bring the menu back; the game's log:"
  cat "$log"
  exit 1
fi

close_window
report=$("$game" --headless --autoplay --data "$work/player")
case "$report" in
  "game 1: "*"coins 4500 -> "*) ;;
  *)
    echo "the window's match should have charged its 500-coin stake of the new guest's 5000;"
    echo "the next run reported: $report"
    exit 1
    ;;
esac
echo "played in the window, asked before leaving, ended cleanly, the stake was paid: $report"

# --- The results window: its headline and the player's net coins. ---
# A whole match against a computer player, played by --autoplay in the window at 100 times the
# real clock; the window closes by itself after the results.
results_log="$work/results.log"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout 180 \
  "$game" --data "$work/results" --window 450x800 --autoplay --speed 100 --log >"$results_log" 2>&1
game_line=$(grep '^game 1: ' "$results_log" || true)
case "$game_line" in
  "game 1: place 1 of 2, coins 5000 -> 5500"*) headline="You won!" net="+500" ;;
  "game 1: place 2 of 2, coins 5000 -> 4500"*) headline="Better luck next time" net="−500" ;;
  *)
    echo "the autoplayed match in the window did not end as a placed two-seat game; its log:"
    cat "$results_log"
    exit 1
    ;;
esac
if ! grep -q "Results: $headline\$" "$results_log" || ! grep -q "Results: net coins $net\$" "$results_log"; then
  echo "the results window should have said '$headline' and '$net' for: $game_line; its log:"
  cat "$results_log"
  exit 1
fi
echo "the results window said '$headline', $net coins: $game_line"

# --- SHARE: a private room's code goes on the desktop's clipboard. A fresh guest makes a
# private room and presses SHARE; xclip reads the clipboard back from the game's window.
check_share() {
  log="$work/share.log"
  open_window "$work/sharer"
  click 0 -60 # PLAY AS GUEST
  wait_for_log "Scene loaded: MenuScene" 30
  sleep 1
  click 0 -170 # PRIVATE ROOM
  sleep 1
  click 0 -140 # PLAY: the room is made and its code shown
  wait_for_log "Joined and created" 10
  sleep 2
  click 0 -380 # SHARE
  sleep 1
  still_running "after SHARE"
  copied=$(timeout 10 xclip -o -selection clipboard 2>&1 || true)
  close_window
  case "$copied" in
    "Join me in Ludo Zorvi. My PRIVATE ROOM CODE is: "[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]*"Download Ludo Zorvi from: "*) ;;
    *)
      echo "after SHARE the clipboard should hold the room's code and the link; it holds:"
      echo "$copied"
      echo "the game's log:"
      cat "$log"
      exit 1
      ;;
  esac
  echo "SHARE put the room code on the clipboard"
}
if command -v xclip >/dev/null 2>&1; then
  check_share
else
  echo "xclip is missing (Debian package xclip): the clipboard check is left out."
fi

# --- The sign-in windows by keyboard ---
# A new account made in the registration window, Tab from field to field and Return to send;
# after switching user, the same account signed in through the sign-in window the same way.
# Either reaches the menu only if Tab moved the typing on (else every text lands in the
# e-mail field, which then refuses it) and Return pressed the window's button.
log="$work/keyboard.log"
# Waits up to $2 seconds for the log to show "Scene loaded: $1" for the $3rd time.
wait_for_scene() {
  for _ in $(seq "$2"); do
    [ "$(grep -c "Scene loaded: $1" "$log")" -ge "$3" ] && return 0
    still_running "waiting for $1 the $3. time"
    sleep 1
  done
  echo "the game never loaded $1 for the $3. time; its log:"
  cat "$log"
  exit 1
}
type_text() {
  xdotool type --window "$window" --delay 30 "$1"
}
press() {
  xdotool key --window "$window" "$1"
}
open_window "$work/keyboard"
click 0 -200 # SIGN IN WITH E-MAIL
sleep 1
click 0 -260 # NEW ACCOUNT
sleep 1
click 0 230 # the e-mail field
type_text "ann@example.com"
press Tab
type_text "keyboard-pass"
press Tab
type_text "Ann"
press Return
wait_for_scene MenuScene 30 1
sleep 2
click 200 -560 # SWITCH USER
wait_for_scene LoginSplash 30 2
sleep 2
click 0 -200 # SIGN IN WITH E-MAIL
sleep 1
click 0 200 # the e-mail field
type_text "ann@example.com"
press Tab
type_text "keyboard-pass"
press Return
wait_for_scene MenuScene 30 2
close_window
echo "registered and signed in by keyboard: Tab between the fields, Return to send"
