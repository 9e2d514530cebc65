#!/usr/bin/env bash
# A game in a level whose session ends is saved as a normal shutdown saves it: the real program's end
# with its X server and on SIGHUP (that such a game, having scored, continues at exactly its score
# is the headless SavedPlayTest's). Twice, each in a fresh folder with its own settings store,
# under Xvfb with scripted input (play_driver.sh): a new player starts a Quest game, then
#   display: the X server ends (a logout): the game ends with status 1, having saved;
#   hangup:  the game gets SIGHUP (its terminal closed): it ends as after SIGTERM, with status 0;
# checked: the saved game is the level as it started, the score file holds the player and the
# settings say the run ended in order; then, on a new X server, the game starts again and greets
# the player.
# Usage: session_end_play.sh PROGRAM DATA_TOOL OUTPUT [CASES] (screenshots and a failure's log go to
# OUTPUT; CASES: "display hangup" when not given).
# Exit 0 when every check passed, 77 when Xvfb, xdotool or ImageMagick is missing (skipped), 1
# otherwise.
set -u
program=$(realpath "$1")
data_tool=$(realpath "$2")
out=$(realpath -m "$3")
cases=${4:-display hangup}
here=$(dirname "$(realpath "$0")")
# shellcheck source=xvfb_session.sh
source "$here/xvfb_session.sh"
mkdir -p "$out"
xvfb_session session_end_play xdotool import convert compare || { echo "session_end_play: no X server"; exit 1; }
# shellcheck source=play_driver.sh
source "$here/play_driver.sh"
export SDL_AUDIODRIVER=dummy

for how in $cases; do
  play_folders "$work/run-$how" "$program"
  [ -n "$xvfb_pid" ] || xvfb_start || fail "$how: no X server"
  start_game
  new_player_into_level "Tester 7"
  keep "$how-playing"
  if [ "$how" = display ]; then
    xvfb_end_server
    wait_for_exit "its X server ended" 1
  else
    kill -HUP "$game_pid"
    wait_for_exit SIGHUP 0
  fi
  saved_level_start "$how"
  [ "$(show_scores player)" = "0 Tester 7" ] || fail "$how: the score file does not hold the player"
  grep -qx 'InProgress=4:00000000' "$KIVRA_REGISTRY" || fail "$how: the settings were not saved at the end"

  [ -n "$xvfb_pid" ] || xvfb_start || fail "$how: no X server for the second start"
  start_game
  later_start_to_menu
  quit_game
  say "$how: the next start greets the player"
done
say "all checks passed in $(($(date +%s) - started)) s"
exit 0
