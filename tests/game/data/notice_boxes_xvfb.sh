#!/usr/bin/env bash
# The longest notice of the game (the score file damaged and kept aside with the saved games of
# all its players, the user's data folder a deep one) in a real message box, on an 800x600 and a
# 1024x768 Xvfb screen with a window manager, shown alone and over a full-screen window: the box
# and its frame lie within the screen, its button is drawn on the screen, and a click on the
# button closes it. Once, the full-screen window is minimised and restored just before the box (a
# failed shell open): it is back on the screen under the box.
#
# Usage: notice_boxes_xvfb.sh DRIVER. Exits 77 (skipped) when Xvfb, the window manager, the X
# tools or ImageMagick are missing.
set -u
driver=$1
# shellcheck source=../../../scripts/xvfb_session.sh
. "$(dirname "$0")/../../../scripts/xvfb_session.sh"

# The colour that SDL's box fills its buttons with.
button_colour="rgb(105,102,99)"

fail() {
  echo "FAIL ($screen_size, $mode): $*"
  failures=$((failures + 1))
}

# find_box: $box, the driver's box (caption "Kivra"), once the window manager has framed it; its
# client area in $x $y $w $h and its frame's widths in $left $right $top $bottom. 1 when none shows
# in 60 s.
find_box() {
  local extents
  for _ in $(seq 300); do
    box=$(timeout 5 xwininfo -root -tree 2> /dev/null | awk '$2 == "\"Kivra\":" {print $1; exit}')
    if [ -n "$box" ]; then
      extents=$(timeout 5 xprop -id "$box" _NET_FRAME_EXTENTS 2> /dev/null | grep -o '[0-9, ]*$')
      if [ -n "$extents" ]; then
        IFS=', ' read -r left right top bottom <<< "$extents"
        read -r x y w h < <(timeout 5 xwininfo -id "$box" | awk '
          /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
          /Width:/ {w = $NF} /Height:/ {h = $NF} END {print x, y, w, h}')
        # A window manager may still move the box the moment it frames it.
        sleep 0.5
        return 0
      fi
    fi
    sleep 0.2
  done
  echo "no box; the driver said:"
  cat "$work/$mode.out" "$work/$mode.err"
  return 1
}

# show_and_close MODE: the driver's box in MODE checked against the screen, then clicked shut.
show_and_close() {
  mode=$1
  local data screen_w screen_h bbox bw bh bx by status
  IFS=x read -r screen_w screen_h <<< "$screen_size"
  rm -rf "$work/data"
  data=$work/data/$(printf 'a-rather-long-folder-name-%d/' 1 2 3 4 5 6)
  mkdir -p "$data"
  xdotool mousemove 0 0
  XDG_DATA_HOME=$data "$driver" "$mode" > "$work/$mode.out" 2> "$work/$mode.err" &
  game_pid=$!
  find_box || { fail "no box shown"; return; }
  echo "box ${w}x${h} at $x,$y, frame $left $right $top $bottom"
  if [ "$mode" = restored ]; then
    owner=$(timeout 5 xwininfo -root -tree | awk '/"Notice box owner"/ {print $1; exit}')
    timeout 5 xprop -id "$owner" WM_STATE | grep -q 'window state: Normal' ||
      fail "the restored window is not back: $(timeout 5 xprop -id "$owner" WM_STATE | grep 'window state')"
  fi
  if [ $((x - left)) -lt 0 ] || [ $((y - top)) -lt 0 ] ||
    [ $((x + w + right)) -gt "$screen_w" ] || [ $((y + h + bottom)) -gt "$screen_h" ]; then
    fail "the box and its frame (${w}x${h} at $x,$y, frame $left $right $top $bottom) run off the ${screen_size} screen"
  fi
  timeout 20 import -window root "$work/screen.png" 2> /dev/null || { fail "no screenshot"; return; }
  # The button's fill, looked for in the part of the box that is on the screen.
  bbox=$(convert "$work/screen.png" -crop "${w}x${h}+${x}+${y}" +repage -fill black +opaque "$button_colour" \
    -format '%@' info: 2> /dev/null)
  if ! [[ $bbox =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || [ "${BASH_REMATCH[1]}" -lt 20 ]; then
    cp "$work/screen.png" "$out_dir/notice_box_${screen_size}_$mode.png" 2> /dev/null
    fail "no button on the screen (found '$bbox')"
    return
  fi
  bw=${BASH_REMATCH[1]} bh=${BASH_REMATCH[2]}
  bx=$((x + BASH_REMATCH[3] + bw / 2)) by=$((y + BASH_REMATCH[4] + bh / 2))
  xdotool mousemove "$bx" "$by" click 1
  for _ in $(seq 50); do
    timeout 5 xwininfo -id "$box" > /dev/null 2>&1 || break
    sleep 0.2
  done
  if timeout 5 xwininfo -id "$box" > /dev/null 2>&1; then
    fail "a click on the button at $bx,$by did not close the box"
  # A sanitizer build checks for leaks as the driver ends, which takes a while on a busy machine.
  elif ! timeout 60 tail --pid="$game_pid" -s 0.2 -f /dev/null; then
    fail "the driver did not end once its box was closed"
  fi
  if kill -0 "$game_pid" 2> /dev/null; then
    kill -9 "$game_pid" 2> /dev/null
    wait "$game_pid" 2> /dev/null
    game_pid=
    return
  fi
  wait "$game_pid"
  status=$?
  game_pid=
  [ "$status" = 0 ] || fail "the driver ended with $status"
  grep -q "arcade7.sav.bad\." "$work/$mode.err" || fail "the notice is not whole on stderr"
}

out_dir=${TMPDIR:-/tmp}
result=0
for screen_size in 800x600 1024x768; do
  (
    failures=0
    xvfb_session notice_boxes openbox xprop xwininfo xdotool import convert || exit 1
    unset SDL_VIDEODRIVER
    ignore_system_leaks
    xvfb_window_manager notice_boxes || exit 1
    for mode in alone fullscreen; do show_and_close "$mode"; done
    [ "$screen_size" = 800x600 ] && show_and_close restored
    exit $((failures > 0))
  )
  status=$?
  [ "$status" = 77 ] && exit 77
  [ "$status" = 0 ] || result=1
done
[ "$result" = 0 ] && echo "notice boxes fit both screens"
exit "$result"
