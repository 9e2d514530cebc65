#!/usr/bin/env bash
# Runs the game in a real window under Xvfb until the title screen shows with its loading bar full,
# and saves a screenshot of it. Usage: title_smoke.sh PROGRAM SCREENSHOT [SECONDS]
# Exit 0 when the title was reached and the screenshot is not blank, 77 when Xvfb or ImageMagick is
# missing (the test is then skipped), 1 otherwise.
set -u
program=$(realpath "$1")
shot=$(realpath -m "$2")
limit=${3:-90}
for tool in Xvfb import convert; do
  command -v "$tool" > /dev/null || { echo "title_smoke: $tool is missing, skipped"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A screen of the game's own size: without a window manager, full screen is the window itself.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "title_smoke: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# A settings store of its own, so the run starts as a first start does.
export KIVRA_REGISTRY="$work/registry"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

cd "$(dirname "$program")"
"$program" > "$work/game.log" 2>&1 &
game_pid=$!

# The loading bar is only on the title screen; its right end turns green once the bar is full.
bar_full() {
  local rgb
  rgb=$(convert "$1" -format '%[fx:int(255*p{495,481}.r)] %[fx:int(255*p{495,481}.g)] %[fx:int(255*p{495,481}.b)]' info: 2> /dev/null) || return 1
  read -r r g b <<< "$rgb"
  [ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 30)) ]
}

for _ in $(seq "$limit"); do
  sleep 1
  kill -0 "$game_pid" 2> /dev/null || { echo "title_smoke: the game ended early"; cat "$work/game.log"; exit 1; }
  import -window root "$work/shot.png" 2> /dev/null || continue
  if bar_full "$work/shot.png"; then
    colours=$(convert "$work/shot.png" -format '%k' info:)
    if [ "$colours" -lt 64 ]; then
      echo "title_smoke: the screenshot is blank ($colours colours)"
      exit 1
    fi
    mkdir -p "$(dirname "$shot")"
    cp "$work/shot.png" "$shot"
    echo "title_smoke: title screen with the loading bar full ($colours colours): $shot"
    exit 0
  fi
done
echo "title_smoke: no title screen with a full loading bar within $limit s"
cp "$work/shot.png" "$shot" 2> /dev/null
exit 1
