#!/usr/bin/env bash
# The main window under a window manager (openbox on Xvfb), on the real display device
# (main_window_driver), through its mode switches and its starts:
#   - on a 1024x768 screen, windowed: 3D on and off leave the window as it is; moved, it comes back
#     where it was moved to after full screen and back, and at the next starts;
#   - on an 800x600 screen, where the 800x600 window does not fit, it starts full screen and stays
#     so through 3D on and off, and through a switch to windowed, which is refused and told.
# The window is where its client area and its frame stand (xwininfo, _NET_FRAME_EXTENTS).
# Usage: main_window_xvfb.sh DRIVER. Exit 0 when all of it holds, 77 (skipped) when Xvfb, xdotool,
# xwininfo, openbox or xprop is missing, 1 otherwise.
set -u
driver=$(realpath "$1")
# shellcheck source=../../../scripts/xvfb_session.sh
. "$(dirname "$0")/../../../scripts/xvfb_session.sh"
# shellcheck source=../../../scripts/run_folders.sh
. "$(dirname "$0")/../../../scripts/run_folders.sh"

say() { echo "main_window: [$screen_size $SECONDS s] $*"; }
fail() {
  say "FAILED: $*"
  tail -n 20 "$work/driver.out" 2> /dev/null
  exit 1
}

# start_driver: the driver as $game_pid, its commands through the pipe on descriptor 4, its output in
# $work/driver.out; returns once its window shows.
start_driver() {
  [ -p "$work/commands" ] || mkfifo "$work/commands"
  "$driver" < "$work/commands" >> "$work/driver.out" 2>&1 &
  game_pid=$!
  exec 4> "$work/commands"
  sent=$(grep -c '^done ' "$work/driver.out")
  place=$(settled_place "$game_pid") || fail "no window of the driver"
}

# send COMMAND: waits until the driver has carried it out and sets $state to the mode it tells;
# then, but for quit, $place to where its window settled.
send() {
  echo "$1" >&4
  sent=$((sent + 1))
  for _ in $(seq 300); do
    [ "$(grep -c '^done ' "$work/driver.out")" -ge "$sent" ] && break
    kill -0 "$game_pid" 2> /dev/null || fail "the driver ended at \"$1\""
    sleep 0.1
  done
  state=$(grep '^done ' "$work/driver.out" | sed -n "${sent}s/^done [^:]*: //p")
  [ -n "$state" ] || fail "\"$1\" was not carried out within 30 s"
  [ "$1" = quit ] && return 0
  place=$(settled_place "$game_pid") || fail "no window of the driver after \"$1\""
}

# expect WHAT PLACE [STATE]: the window settled at PLACE (and the driver in STATE).
expect() {
  [ "$place" = "$2" ] || fail "$1: the window is at $place, not at $2"
  [ -z "${3:-}" ] || [ "$state" = "$3" ] || fail "$1: $state, not $3"
  say "$1: $place${3:+, $3}"
}

stop_driver() {
  send quit
  for _ in $(seq 100); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
  wait "$game_pid"
  local status=$?
  game_pid=
  exec 4>&-
  [ "$status" -eq 0 ] || fail "the driver ended with status $status"
}

# session SCREEN: an X server of that size with its window manager, and settings of its own.
session() {
  screen_size=$1
  xvfb_session main_window xdotool xwininfo || exit 1
  xvfb_window_manager main_window || exit 1
  unset SDL_VIDEODRIVER
  run_folders "$work"
  export SDL_AUDIODRIVER=dummy
  ignore_system_leaks
  : > "$work/driver.out"
}

(
  session 1024x768
  start_driver
  first=$place
  say "first start: $first"
  send "3d on"
  expect "3D on" "$first" "3D on, windowed"
  send "3d off"
  expect "3D off" "$first" "3D off, windowed"
  # Moved as a player moves it: the window manager puts its frame there.
  id=$(xdotool search --onlyvisible --pid "$game_pid" | head -n1)
  xdotool windowmove "$id" 150 90
  moved=$(settled_place "$game_pid")
  [ "${moved#* frame }" = "150,90" ] || fail "the window moved to $moved, not with its frame at 150,90"
  send full
  expect "full screen" "0,0 1024x768 frame 0,0" "3D off, full screen"
  send windowed
  expect "windowed again" "$moved" "3D off, windowed"
  stop_driver
  for start in 2 3; do
    start_driver
    expect "start $start" "$moved"
    stop_driver
  done
)
status=$?
[ "$status" -eq 0 ] || exit "$status"

(
  session 800x600
  start_driver
  expect "first start" "0,0 800x600 frame 0,0"
  send "3d on"
  expect "3D on" "0,0 800x600 frame 0,0" "3D on, full screen"
  send "3d off"
  expect "3D off" "0,0 800x600 frame 0,0" "3D off, full screen"
  send windowed
  expect "windowed asked for" "0,0 800x600 frame 0,0" "3D off, full screen"
  grep -q '^box: .* window does not fit on this 800 x 600 screen' "$work/driver.out" || fail "the player was not told why it stays full screen"
  stop_driver
)
status=$?
[ "$status" -eq 0 ] || exit "$status"
echo "main_window: the window kept its place and size through every switch and start"
exit 0
