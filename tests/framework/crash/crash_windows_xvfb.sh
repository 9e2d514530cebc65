#!/usr/bin/env bash
# The crash windows in real windows on a 1024x768 Xvfb screen, driven as a person would: each
# window's picture is compared pixel for pixel with its golden image (the report scrolled to its
# top and, by the End key, to its bottom; the details window with a typed description; the progress
# window's waiting animation), and each button and each window's close button ends the dialogue as
# it should, with the typed description in the request that was sent.
#
# Usage: crash_windows_xvfb.sh DRIVER CLOSER GOLDEN_DIR OUT_DIR. A picture that differs is kept in
# OUT_DIR. Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u
driver=$1 closer=$2 golden=$3 out=$4
screen_size=1024x768
# shellcheck source=../../../scripts/xvfb_session.sh
. "$(dirname "$0")/../../../scripts/xvfb_session.sh"
xvfb_session crash_windows xdotool import compare identify || exit 1
unset SDL_VIDEODRIVER
ignore_system_leaks
counted_checks

# start MODE: the driver in MODE as $game_pid (ended on exit by the session), output in $work/MODE.out;
# a driver still running from a scenario that failed is ended first.
start() {
  stop_driver
  # No window opens under the pointer.
  pointer_away
  mode=$1
  "$driver" "$mode" > "$work/$mode.out" 2> "$work/$mode.err" &
  game_pid=$!
}

stop_driver() {
  [ -n "$game_pid" ] || return 0
  kill "$game_pid" 2> /dev/null
  wait "$game_pid" 2> /dev/null
  game_pid=
}

# Every wait below is for the event itself; its only limit is this hang guard, far beyond what a
# loaded machine needs, after which the check fails.
hang_guard=120

# drawn: the window $wid shows its first frame. Until then it shows what lay under it, the
# screen's two-coloured background at most; every drawn window has more colours (its text is
# smoothed). Input given before then may come before the window has its focus and listens.
drawn() {
  timeout 10 import -window "$wid" "png24:$work/first.png" 2> /dev/null || return 1
  [ "$(identify -format %k "$work/first.png" 2> /dev/null)" -gt 2 ] 2> /dev/null
}

# find_window CAPTION: $wid, the driver's visible window of that caption, once it has drawn; 1
# when none shows.
find_window() {
  wid=$(timeout "$hang_guard" xdotool search --sync --onlyvisible --name "^$1\$" 2> /dev/null | head -n1)
  if [ -n "$wid" ]; then
    local deadline=$((SECONDS + hang_guard))
    while [ "$SECONDS" -lt "$deadline" ]; do
      drawn && return 0
      sleep 0.1
    done
    echo "the $1 window never drew; the driver said:"
  else
    echo "no $1 window; the driver said:"
  fi
  cat "$work/$mode.out" "$work/$mode.err"
  return 1
}

# looks_as NAME: the window $wid comes to show golden/NAME.png exactly (the picture may still be on
# its way, or animated); the last look is kept in OUT_DIR when it never does.
looks_as() {
  local name=$1 differ= deadline=$((SECONDS + hang_guard))
  while [ "$SECONDS" -lt "$deadline" ]; do
    # A look that hangs (the window changing under it) is given up and taken again.
    if timeout 10 import -window "$wid" "png24:$work/shot.png" 2> /dev/null; then
      differ=$(compare -metric AE "$golden/$name.png" "$work/shot.png" null: 2>&1)
      [ "$differ" = 0 ] && { pass "$name looks as its golden image"; return 0; }
    fi
    sleep 0.2
  done
  cp "$work/shot.png" "$out/crash_window_$name.png" 2> /dev/null
  fail "$name differs from its golden image ($differ pixels; kept as $out/crash_window_$name.png)"
  return 1
}

# The pointer goes to the place first and rests there a moment, as a person's does, before the
# press.
click() {
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.3
  xdotool click 1
}
# The pointer off every window, so that no button shows its hover look.
pointer_away() { xdotool mousemove 1000 740; }
keys() { xdotool key --delay 30 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }

# ended: the driver has ended, with status 0.
ended() {
  local deadline=$((SECONDS + hang_guard))
  while [ "$SECONDS" -lt "$deadline" ]; do
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.2
  done
  if kill -0 "$game_pid" 2> /dev/null; then
    fail "$mode: the dialogue did not end"
    stop_driver
    return 1
  fi
  wait "$game_pid"
  local status=$?
  game_pid=
  [ "$status" = 0 ] || { fail "$mode: the driver ended with $status"; cat "$work/$mode.err"; return 1; }
  return 0
}

# said TEXT: the driver's output holds the line.
said() {
  if grep -qxF "$1" "$work/$mode.out"; then pass "$mode: $1"; else
    fail "$mode: no line '$1' in:"
    cat "$work/$mode.out"
  fi
}

# Buttons, in client coordinates: the report and details windows are 400 x 300.
first_button="102 280"
second_button="298 280"
close_alone="200 280"
progress_abort="120 47"

# The report window: the whole report scrolls; "Close Now" ends the dialogue.
start report
if find_window "Fatal Error!"; then
  # The picture is copied to the window as it is: had SDL fed it through OpenGL, it would have
  # loaded a GL stack and made the window again, and the window found first would be gone.
  maps=$(cat "/proc/$game_pid/maps" 2> /dev/null)
  if [ -z "$maps" ]; then
    fail "report: the driver's memory map could not be read"
  elif grep -q 'libGL\|swrast\|libLLVM' <<< "$maps"; then
    fail "report: an OpenGL stack was loaded for the window"
  else
    pass "report: drawn without OpenGL"
  fi
  pointer_away
  looks_as report_top
  keys End
  looks_as report_bottom
  keys Home
  looks_as report_top
  # Two notches of the wheel over the report: six lines down.
  xdotool mousemove --window "$wid" 200 150
  sleep 0.3
  xdotool click 5 click 5
  pointer_away
  looks_as report_wheel
  # shellcheck disable=SC2086
  click $close_alone
  ended && said "user text: "
else
  fail "report: no Fatal Error! window"
fi

# The report window's close button ends the dialogue too.
start report
if find_window "Fatal Error!"; then
  "$closer" "$wid"
  ended && pass "report: closed by its close button"
else
  fail "report (close): no Fatal Error! window"
fi

# Send Report, a description typed in Error Details, Continue: the server gets it.
start send-ok
if find_window "Fatal Error!"; then
  pointer_away
  looks_as report_send
  # shellcheck disable=SC2086
  click $first_button
  if find_window "Error Details"; then
    pointer_away
    type_text "The game stopped when I dropped a piece"
    keys Return
    type_text "on the last row."
    looks_as details_typed
    # shellcheck disable=SC2086
    click $first_button
    ended && {
      said "user text: The game stopped when I dropped a piece\\r\\non the last row."
      said "request: received"
      said "request user text: yes"
    }
  else
    fail "send-ok: no Error Details window"
  fi
else
  fail "send-ok: no Fatal Error! window"
fi

# Send Report, then Abort in Error Details: nothing is sent.
start send-hold
if find_window "Fatal Error!"; then
  # shellcheck disable=SC2086
  click $first_button
  if find_window "Error Details"; then
    # shellcheck disable=SC2086
    click $second_button
    ended && said "request: none"
  else
    fail "details abort: no Error Details window"
  fi
else
  fail "details abort: no Fatal Error! window"
fi

# Error Details closed by its close button: nothing is sent.
start send-hold
if find_window "Fatal Error!"; then
  # shellcheck disable=SC2086
  click $first_button
  if find_window "Error Details"; then
    "$closer" "$wid"
    ended && said "request: none"
  else
    fail "details close: no Error Details window"
  fi
else
  fail "details close: no Fatal Error! window"
fi

# A server that never answers: the progress window waits, animating, until Abort (or its close
# button) ends the dialogue.
for how in button close; do
  start send-hold
  find_window "Fatal Error!" || { fail "progress $how: no Fatal Error! window"; continue; }
  # shellcheck disable=SC2086
  click $first_button
  find_window "Error Details" || { fail "progress $how: no Error Details window"; continue; }
  type_text "stuck"
  # shellcheck disable=SC2086
  click $first_button
  find_window "Submitting Report" || { fail "progress $how: no Submitting Report window"; continue; }
  pointer_away
  # "Please Wait . . ." shows from the third second of the animation to the fourth.
  [ "$how" = button ] && looks_as progress
  if [ "$how" = button ]; then
    # shellcheck disable=SC2086
    click $progress_abort
  else
    "$closer" "$wid"
  fi
  ended && said "request: received" && said "user text: stuck"
done

stop_driver
echo "$checks passed, $failures failed"
[ "$failures" = 0 ]
