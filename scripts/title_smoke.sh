#!/usr/bin/env bash
# Runs the game in a real window under Xvfb until the title screen shows with its loading bar full,
# and saves a screenshot of it. Usage: title_smoke.sh PROGRAM SCREENSHOT [SECONDS [SCREEN]]
# SCREEN (WIDTHxHEIGHT, 800x600 when not given) is the size of the X screen. On a screen of another
# size, with no window manager, the first start (desktop full screen) must also cover the screen
# with its window and show the picture letterboxed: scaled to fit with its aspect kept, black bars
# beside it where the aspects differ.
# Exit 0 when the title was reached, the screenshot is not blank and (with SCREEN) the screen is
# covered, 77 when Xvfb, ImageMagick or (with SCREEN) xdotool is missing (the test is then skipped),
# 1 otherwise.
set -u
program=$(realpath "$1")
shot=$(realpath -m "$2")
limit=${3:-90}
screen=${4:-}
# shellcheck source=xvfb_session.sh
source "$(dirname "$(realpath "$0")")/xvfb_session.sh"
if [ -n "$screen" ]; then
  [[ "$screen" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "title_smoke: SCREEN is WIDTHxHEIGHT, not $screen"; exit 1; }
  screen_width=${BASH_REMATCH[1]}
  screen_height=${BASH_REMATCH[2]}
  screen_size=$screen
  letterbox "$screen_width" "$screen_height"
  xvfb_session title_smoke import convert xdotool || exit 1
else
  xvfb_session title_smoke import convert || exit 1
fi
# A settings store and a data folder of its own, so the run starts as a first start does and writes
# nothing outside the work folder.
# shellcheck source=run_folders.sh
source "$(dirname "$(realpath "$0")")/run_folders.sh"
run_folders "$work"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

# Prints where the game's visible window stands, as "X,Y WIDTHxHEIGHT"; nothing without one.
game_window() {
  local id key value x='' y='' width='' height=''
  id=$(timeout 10 xdotool search --onlyvisible --pid "$game_pid" 2> /dev/null | head -n1)
  [ -n "$id" ] || return 0
  while IFS='=' read -r key value; do
    case $key in
      X) x=$value ;;
      Y) y=$value ;;
      WIDTH) width=$value ;;
      HEIGHT) height=$value ;;
    esac
  done < <(timeout 10 xdotool getwindowgeometry --shell "$id" 2> /dev/null)
  echo "$x,$y ${width}x$height"
}

# covers_screen SHOT: the game's window stands at 0,0 at the screen's size, and SHOT (the root
# window) holds the picture at $picture with black bars around it. Says what differs.
covers_screen() {
  local window left top pw ph ok=0 bar corner level bars=()
  window=$(game_window)
  if [ "$window" != "0,0 $screen" ]; then
    echo "title_smoke: the game's window is ${window:-not to be seen}, not the whole $screen screen at 0,0"
    ok=1
  fi
  read -r left top pw ph <<< "$picture"
  # Each bar is wholly black; an empty one (the same aspect as the game's) is left out.
  [ "$left" -gt 0 ] && bars+=("${left}x$screen_height+0+0" "$((screen_width - left - pw))x$screen_height+$((left + pw))+0")
  [ "$top" -gt 0 ] && bars+=("${screen_width}x$top+0+0" "${screen_width}x$((screen_height - top - ph))+0+$((top + ph))")
  for bar in "${bars[@]}"; do
    level=$(timeout 20 convert "$1" -crop "$bar" +repage -format '%[fx:maxima]' info: 2> /dev/null)
    if [ "$level" != 0 ]; then
      echo "title_smoke: the bar $bar beside the picture is not black"
      ok=1
    fi
  done
  # The title's picture reaches each of its corners: sky above, snow below, nowhere black.
  for corner in "+$left+$top" "+$((left + pw - 8))+$top" "+$left+$((top + ph - 8))" "+$((left + pw - 8))+$((top + ph - 8))"; do
    level=$(timeout 20 convert "$1" -crop "8x8$corner" +repage -format '%[fx:int(100*mean)]' info: 2> /dev/null)
    if [ "${level:-0}" -lt 20 ]; then
      echo "title_smoke: the picture's corner at $corner is dark (${level:-no} %), not the title's"
      ok=1
    fi
  done
  return $ok
}

start_game_alone "$(dirname "$program")" "$program" || { echo "title_smoke: the game ended at its start"; cat "$work/game.log"; exit 1; }

# Polls of the screen that found the game's window not covering it, one after the other.
uncovered=0
for _ in $(seq "$limit"); do
  sleep 1
  kill -0 "$game_pid" 2> /dev/null || { echo "title_smoke: the game ended early"; cat "$work/game.log"; exit 1; }
  timeout 20 import -window root "$work/shot.png" 2> /dev/null || continue
  # On a larger screen, a title unscaled in the top-left corner is a picture that does not cover it.
  if loading_bar_full "$work/shot.png" || { [ -n "$screen" ] && picture='' loading_bar_full "$work/shot.png"; }; then
    colours=$(timeout 20 convert "$work/shot.png" -format '%k' info:)
    mkdir -p "$(dirname "$shot")"
    cp "$work/shot.png" "$shot"
    if [ "${colours:-0}" -lt 64 ]; then
      echo "title_smoke: the screenshot is blank ($colours colours)"
      exit 1
    fi
    if [ -n "$screen" ] && ! covers_screen "$work/shot.png"; then
      echo "title_smoke: desktop full screen does not cover the $screen screen: $shot"
      exit 1
    fi
    echo "title_smoke: title screen with the loading bar full ($colours colours)${screen:+, covering the $screen screen}: $shot"
    exit 0
  fi
  # A window that stays smaller than the screen shows only a part of the picture, where the title's
  # loading bar may never be seen: told after five polls, without waiting for the title.
  if [ -n "$screen" ]; then
    window=$(game_window)
    if [ -n "$window" ] && [ "$window" != "0,0 $screen" ]; then
      uncovered=$((uncovered + 1))
    else
      uncovered=0
    fi
    if [ "$uncovered" -ge 5 ]; then
      cp "$work/shot.png" "$shot"
      covers_screen "$work/shot.png"
      echo "title_smoke: desktop full screen does not cover the $screen screen: $shot"
      exit 1
    fi
  fi
done
echo "title_smoke: no title screen with a full loading bar within $limit s; the game's output:"
cat "$work/game.log"
cp "$work/shot.png" "$shot" 2> /dev/null
exit 1
