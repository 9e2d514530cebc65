#!/usr/bin/env bash
# Runs the game in a real window under Xvfb until the title screen shows with its loading bar full,
# and saves a screenshot of it. Usage: title_smoke.sh PROGRAM SCREENSHOT [SECONDS]
# Exit 0 when the title was reached and the screenshot is not blank, 77 when Xvfb or ImageMagick is
# missing (the test is then skipped), 1 otherwise.
set -u
program=$(realpath "$1")
shot=$(realpath -m "$2")
limit=${3:-90}
# shellcheck source=xvfb_session.sh
source "$(dirname "$(realpath "$0")")/xvfb_session.sh"
xvfb_session title_smoke import convert || exit 1
# A settings store of its own, so the run starts as a first start does.
export KIVRA_REGISTRY="$work/registry"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

start_game_alone "$(dirname "$program")" "$program" || { echo "title_smoke: the game ended at its start"; cat "$work/game.log"; exit 1; }

for _ in $(seq "$limit"); do
  sleep 1
  kill -0 "$game_pid" 2> /dev/null || { echo "title_smoke: the game ended early"; cat "$work/game.log"; exit 1; }
  import -window root "$work/shot.png" 2> /dev/null || continue
  if loading_bar_full "$work/shot.png"; then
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
