#!/usr/bin/env bash
# A game in a level whose session ends is saved as a normal shutdown saves it, and continues at the
# same score. Twice, each in a fresh folder with its own settings store, under Xvfb with scripted
# input (play_driver.sh): a new player starts a Quest game and destroys pairs of pieces, then
#   display: the X server ends (a logout): the game ends with status 1, having saved;
#   hangup:  the game gets SIGHUP (its terminal closed): it ends as after SIGTERM, with status 0;
# then, on a new X server, the game is started again and continued: it shows the score it had,
# and keeps it when left. Checked too: the settings say the run ended in order.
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
xvfb_session session_end_play xdotool import convert compare perl || { echo "session_end_play: no X server"; exit 1; }
# shellcheck source=play_driver.sh
source "$here/play_driver.sh"
export SDL_AUDIODRIVER=dummy

for how in $cases; do
  play_folders "$work/run-$how" "$program"
  [ -n "$xvfb_pid" ] || xvfb_start || fail "$how: no X server"
  start_game
  new_player_into_level "Tester 7"
  # One pair is enough; a loaded machine may miss a few.
  score_pairs 1 150
  drawn_score "$work/$how-score.png"
  keep "$how-playing"
  if [ "$how" = display ]; then
    xvfb_end_server
    wait_for_exit "its X server ended" 1
  else
    kill -HUP "$game_pid"
    wait_for_exit SIGHUP 0
  fi
  [ "$(show_save offered)" = yes ] || fail "$how: no saved game to offer"
  score=$(show_save score)
  [ "${score:-0}" -gt 0 ] || fail "$how: the saved game's score is ${score:-missing}"
  [ "$(show_scores player)" = "0 Tester 7" ] || fail "$how: the score file does not hold the player"
  grep -qx 'InProgress=4:00000000' "$KIVRA_REGISTRY" || fail "$how: the settings were not saved at the end"
  say "$how: saved game at level $(show_save stage), score $score"

  [ -n "$xvfb_pid" ] || xvfb_start || fail "$how: no X server for the second start"
  start_game
  continue_saved_game "$work/$how-score.png"
  leave_to_menu
  again=$(show_save score)
  [ "$again" = "$score" ] || fail "$how: the continued game's score is $again, the saved one was $score"
  quit_game
  say "$how: the continued game kept its score $score (drawn within $difference pixels)"
done
say "all checks passed in $(($(date +%s) - started)) s"
exit 0
