#!/usr/bin/env bash
# The screen probes of the real-window scripts (scripts/screen_probes.sh) tell each screenshot of
# the real program in docs/screenshots as its own screen and as no other: the playing screen with a
# yellow piece where the options dialog has its yellow title (the fields lie under it), and the
# level map, whose white name box stands where the level caption does, are neither the options
# dialog nor the pause page.
# Usage: screen_probes_check.sh SOURCE_DIR. Exit 77 when ImageMagick is missing.
set -u
source_dir=$1
command -v convert > /dev/null || { echo "screen_probes_check: convert is missing, skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../../../scripts/screen_probes.sh
source "$source_dir/scripts/screen_probes.sh"
shots="$source_dir/docs/screenshots"
# A yellow piece's colour over the whole of the options title's place.
convert "$shots/playing.png" -fill 'rgb(240,220,60)' -draw 'rectangle 340,82 459,101' "$work/yellow_under_title.png"

failures=0
# IMAGE EXPECTED: the probes that pass on IMAGE are EXPECTED ("" for none).
expect() {
  local passed='' probe
  cp "$1" "$work/now.png"
  for probe in is_menu is_map is_playing is_pause is_options; do
    "$probe" && passed="${passed:+$passed }$probe"
  done
  if [ "$passed" = "$2" ]; then
    echo "ok: $(basename "$1"): ${2:-no screen of the probes}"
  else
    echo "FAIL: $(basename "$1") is told as '${passed}', not '$2'"
    failures=$((failures + 1))
  fi
}
expect "$shots/menu.png" is_menu
expect "$shots/level_map.png" is_map
expect "$shots/playing.png" is_playing
expect "$work/yellow_under_title.png" is_playing
expect "$shots/pause_hover.png" is_pause
expect "$shots/options.png" is_options
expect "$shots/help.png" ""
expect "$shots/title.png" ""
[ "$failures" = 0 ]
