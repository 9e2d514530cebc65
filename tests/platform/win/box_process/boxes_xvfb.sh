#!/usr/bin/env bash
# Message boxes shown from box processes while another thread of the program allocates all the time
# (box_process_driver) all show under Xvfb, and each answer comes back: the odd ones are answered
# with Enter (OK), the even ones with Escape (Cancel). A box that fails to show answers with its
# default, OK: the box window itself is waited for.
# Usage: boxes_xvfb.sh DRIVER [COUNT]. Exit 0 when every box showed, 77 when Xvfb, xdotool or
# xwininfo is missing, 1 otherwise.
set -u
driver=$(realpath "$1")
count=${2:-20}
# shellcheck source=../../../../scripts/xvfb_session.sh
source "$(dirname "$(realpath "$0")")/../../../../scripts/xvfb_session.sh"
xvfb_session boxes_xvfb xdotool xwininfo || exit 1
ignore_system_leaks
fail() {
  echo "boxes_xvfb: FAILED: $*"
  cat "$work/driver.log"
  exit 1
}
# The X window of the box up, if any.
box_window() { timeout 10 xwininfo -root -tree 2> /dev/null | awk '/"Box process check": / { print $1; exit }'; }

"$driver" "$count" > "$work/driver.log" 2>&1 &
game_pid=$!
for i in $(seq "$count"); do
  # A sanitizer build on a loaded machine is slow; a box that hangs never comes.
  deadline=$(($(date +%s) + 60))
  box=
  while [ -z "$box" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "box $i of $count did not show within 60 s"
    kill -0 "$game_pid" 2> /dev/null || fail "the driver ended before box $i showed"
    sleep 0.1
    box=$(box_window)
  done
  key=Return
  [ $((i % 2)) -eq 0 ] && key=Escape
  xdotool windowfocus --sync "$box" key "$key" 2> /dev/null
  # The next box may get the same window id: this one has to go first.
  while [ -n "$(box_window)" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || fail "box $i of $count stayed up after Enter"
    sleep 0.1
  done
done
wait "$game_pid"
status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the driver ended with status $status"
expected=$(for i in $(seq "$count"); do echo "box $i: $((i % 2 ? 1 : 2))"; done)
[ "$(grep '^box ' "$work/driver.log")" = "$expected" ] || fail "the answers are not those given (1 for OK, 2 for Cancel)"
echo "boxes_xvfb: all $count boxes showed and answered"
exit 0
