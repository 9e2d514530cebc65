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
#   box:     under a window manager, a message box is up (MORE HELP of the pause page's help, with
# no help file beside the game) when the game gets SIGTERM (the session ends): the box closes
# within 5 s and the game ends with status 0, having saved as the other two; its text is on stderr.
# Usage: session_end_play.sh PROGRAM DATA_TOOL OUTPUT [CASES] (screenshots and a failure's log go to
# OUTPUT; CASES: "display hangup box" when not given).
# Exit 0 when every check passed, 77 when Xvfb, xdotool or ImageMagick is missing (skipped), 1
# otherwise.
set -u
program=$(realpath "$1")
data_tool=$(realpath "$2")
out=$(realpath -m "$3")
cases=${4:-display hangup box}
here=$(dirname "$(realpath "$0")")
# shellcheck source=xvfb_session.sh
source "$here/xvfb_session.sh"
mkdir -p "$out"
xvfb_session session_end_play xdotool xwininfo import convert compare perl || { echo "session_end_play: no X server"; exit 1; }
# shellcheck source=play_driver.sh
source "$here/play_driver.sh"
export SDL_AUDIODRIVER=dummy

# The box's title is not one xdotool's search reads.
box_shown() { timeout 5 xwininfo -root -tree 2> /dev/null | grep -q '"More Help": '; }
# help_box_up: from the playing screen, the pause page's HELP, then MORE HELP: the help file is not
# beside the game, so a box tells so; returns once the box shows.
help_box_up() {
  press Escape
  wait_for "pause page" $patience is_pause
  click "${PAUSE_HELP[@]}"
  wait_for "help page" $patience is_help
  click "${HELP_MORE_HELP[@]}"
  local deadline=$(($(date +%s) + patience))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    box_shown && { sleep 0.5; snap; return 0; }
    kill -0 "$game_pid" 2> /dev/null || ended "before its box showed"
    sleep 0.2
  done
  snap
  fail "box: no box after MORE HELP"
}
# box_closed_within SECONDS: the window tree, read within SECONDS, holds the box no more.
box_closed_within() {
  local deadline tree
  deadline=$(($(date +%s%N) + $1 * 1000000000))
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    tree=$(timeout 5 xwininfo -root -tree 2> /dev/null) && ! grep -q '"More Help": ' <<< "$tree" && return 0
    sleep 0.1
  done
  fail "box: the box was still up $1 s after SIGTERM"
}
PAUSE_HELP=(400 245)
HELP_MORE_HELP=(363 517)

for how in $cases; do
  play_folders "$work/run-$how" "$program"
  [ -n "$xvfb_pid" ] || xvfb_start || fail "$how: no X server"
  # A box is framed and placed by a window manager, as on a desktop.
  if [ "$how" = box ] && [ -z "$wm_pid" ]; then
    xvfb_window_manager session_end_play || fail "box: no window manager"
  fi
  start_game
  new_player_into_level "Tester 7"
  keep "$how-playing"
  case $how in
    display)
      xvfb_end_server
      wait_for_exit "its X server ended" 1
      ;;
    hangup)
      kill -HUP "$game_pid"
      wait_for_exit SIGHUP 0
      ;;
    box)
      help_box_up
      keep box-up
      kill -TERM "$game_pid"
      term_sent=$(date +%s)
      # The box closes at once; the end that follows is the one without a box, as slow as a
      # sanitizer build on a loaded machine makes it.
      box_closed_within 5
      wait_for_exit "SIGTERM with a box up" 0
      say "box: closed within 5 s of SIGTERM, the game ended after $(($(date +%s) - term_sent)) s"
      grep -q '^More Help: The help file .* is missing' "$work/game.log" || fail "box: the box's text is not on stderr"
      ;;
  esac
  saved_level_start "$how"
  [ "$(show_scores player)" = "0 Tester 7" ] || fail "$how: the score file does not hold the player"
  grep -qx 'InProgress=4:00000000' "$KIVRA_REGISTRY" || fail "$how: the settings were not saved at the end"
  # The next start after a box as after the other two.
  [ "$how" = box ] && continue

  [ -n "$xvfb_pid" ] || xvfb_start || fail "$how: no X server for the second start"
  start_game
  later_start_to_menu
  quit_game
  say "$how: the next start greets the player"
done
say "all checks passed in $(($(date +%s) - started)) s"
exit 0
