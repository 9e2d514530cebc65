#!/usr/bin/env bash
# A fault inside the media library's video start is reported. On a headless Wayland compositor
# (weston's headless back end, no seat) SDL's Wayland driver faults while it starts its video
# system; the game, started there with SDL_VIDEODRIVER=wayland and no DISPLAY, must end by that
# fault (status 139), write the report to crash.txt, and its reporter must tell the report on
# stderr without trying the video system again, and end.
# Usage: crash_video_start.sh PROGRAM (the data set beside it). Exit 0 when all of it holds, 77 when
# weston is missing or SDL does not fault there (nothing to test), 1 otherwise.
set -u
program=$(realpath "$1")
folder=$(dirname "$program")
command -v weston > /dev/null || { echo "crash_video_start: weston is missing, skipped"; exit 77; }
work=$(mktemp -d)
weston_pid=
game_pid=
finish() {
  # The game and the reporter it started: the process group of the game's own session.
  [ -n "$game_pid" ] && kill -KILL -- "-$game_pid" 2> /dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2> /dev/null && wait "$weston_pid" 2> /dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "crash_video_start: FAILED: $*"
  echo "--- the game's output:"
  cat "$work/output.txt" 2> /dev/null
  exit 1
}

# The compositor, in a runtime folder of this test's own.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=kivra-crash-test
weston --backend=headless-backend.so --socket="$socket" --no-config > "$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  kill -0 "$weston_pid" 2> /dev/null || break
  sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$work/weston.log"; fail "weston did not start"; }

# The game beside its data set, with folders of its own.
mkdir -p "$work/game"
cp "$program" "$work/game/kivra"
ln -s "$folder/KIVRA.DAT" "$work/game/KIVRA.DAT"
ln -s "$folder/waves" "$work/game/waves"
# shellcheck source=run_folders.sh
source "$(dirname "$(realpath "$0")")/run_folders.sh"
run_folders "$work"
# The game and the reporter it starts share the output pipe: it ends when both have ended.
(
  cd "$work/game" || exit 1
  env -u DISPLAY -u WAYLAND_SOCKET -u KIVRA_CRASH_WINDOW_ANSWER SDL_VIDEODRIVER=wayland \
    WAYLAND_DISPLAY="$socket" SDL_AUDIODRIVER=dummy KIVRA_START_TIMING="$work/timing" setsid ./kivra &
  echo $! > "$work/game.pid"
  wait $!
  echo $? > "$work/status"
) 2>&1 | cat > "$work/output.txt" &
output_pid=$!
for _ in $(seq 50); do [ -s "$work/game.pid" ] && break; sleep 0.1; done
game_pid=$(cat "$work/game.pid" 2> /dev/null)
# A sanitizer build on a loaded machine: up to 120 s. A game that made its window got past the
# video start: SDL did not fault there.
for _ in $(seq 1200); do
  kill -0 "$output_pid" 2> /dev/null || break
  if grep -q window_created "$work/timing" 2> /dev/null; then
    echo "crash_video_start: SDL's Wayland driver started on weston's headless back end, no fault to report: skipped"
    exit 77
  fi
  sleep 0.1
done
if kill -0 "$output_pid" 2> /dev/null; then
  [ -s "$work/status" ] || fail "the game still runs after 120 s, with no window made"
  fail "the game ended, but the reporter still runs 120 s later"
fi

status=$(cat "$work/status")
[ "$status" = $((128 + 11)) ] || fail "the game ended with status $status, not by its fault (139)"
report=$(head -n 2 "$user_data/crash.txt" 2> /dev/null | tr -d '\r')
[ "$(head -n 1 <<< "$report")" != "" ] || fail "no crash.txt"
[[ "$report" == "Exception: Access Violation (code 0xc0000005) at address "*$'\n'"Module: libSDL2"* ]] ||
  fail "crash.txt does not report the fault in SDL: $report"
output=$(tr -d '\r' < "$work/output.txt")
[[ "$output" == *"the crashed program faulted while starting the video system, so it is not started again"* ]] ||
  fail "stderr does not say why no window is shown"
[[ "$output" == *"Fatal Error! An unexpected error has occured!"$'\n'"$report"* ]] ||
  fail "stderr does not hold the report"
[[ "$output" != *"Fault while reporting a fault"* ]] || fail "the reporter faulted"
echo "crash_video_start: the fault in SDL's video start was reported (status $status, crash.txt and stderr)"
