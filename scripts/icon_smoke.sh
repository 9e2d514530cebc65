#!/usr/bin/env bash
# The window icon under Xvfb. Usage: icon_smoke.sh PROGRAM ICON_PNG
# The game's window carries the data set's icon image (ICON_PNG, as the build painted it) in its
# _NET_WM_ICON property: its size, and the pixel at its centre. Exit 0 when it does, 77 when Xvfb,
# xdotool, xprop or convert is missing (the test is then skipped), 1 otherwise.
set -u
program=$(realpath "$1")
icon=$2
folder=$(dirname "$program")
fail() { echo "icon_smoke: $*"; exit 1; }

# shellcheck source=xvfb_session.sh
source "$(dirname "$(realpath "$0")")/xvfb_session.sh"
xvfb_session icon_smoke xdotool xprop convert || exit 1
# shellcheck source=run_folders.sh
source "$(dirname "$(realpath "$0")")/run_folders.sh"
run_folders "$work"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
read -r width height <<< "$(convert "$icon" -format '%w %h' info:)"
[ -n "$width" ] || fail "cannot read $icon"
start_game_alone "$folder" "$program" || { cat "$work/game.log"; fail "the game ended at its start"; }
window=
for _ in $(seq 30); do
  window=$(timeout 10 xdotool search --onlyvisible --pid "$game_pid" 2> /dev/null | head -n1)
  [ -n "$window" ] && break
  sleep 1
done
[ -n "$window" ] || { cat "$work/game.log"; fail "no window of the game"; }
# The property as numbers: width, height, then one ARGB word per pixel, row after row.
values=$(xprop -id "$window" -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n')
[ "$(echo "$values" | sed -n 1p)" = "$width" ] && [ "$(echo "$values" | sed -n 2p)" = "$height" ] ||
  fail "the window's icon is not the ${width}x${height} image: $(echo "$values" | head -n2 | tr '\n' ' ')"
[ "$(echo "$values" | wc -l)" -eq $((2 + width * height)) ] || fail "the icon property holds $(echo "$values" | wc -l) values"
cx=$((width / 2)) cy=$((height / 2))
expected=$(convert "$icon" -format "%[fx:int(255*p{$cx,$cy}.a)] %[fx:int(255*p{$cx,$cy}.r)] %[fx:int(255*p{$cx,$cy}.g)] %[fx:int(255*p{$cx,$cy}.b)]" info:)
read -r a r g b <<< "$expected"
word=$(echo "$values" | sed -n "$((3 + cy * width + cx))p")
got="$(((word >> 24) & 255)) $(((word >> 16) & 255)) $(((word >> 8) & 255)) $((word & 255))"
[ "$got" = "$a $r $g $b" ] || fail "the icon's centre pixel is $got (ARGB), the image's $a $r $g $b"
echo "icon_smoke: the window shows the ${width}x${height} icon (centre pixel ARGB $got)"
exit 0
