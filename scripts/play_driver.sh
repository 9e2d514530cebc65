# Sourced by the scripts that play the real game under Xvfb with scripted mouse and keyboard input
# (xdotool) after xvfb_session: looking at the screen, the controls' places, playing pairs of
# pieces, and the game's files read with the data tool.
# The sourcing script sets $out (the folder for screenshots), $here (the scripts' folder) and
# $data_tool, and calls play_folders.
started=$(date +%s)

# play_folders FOLDER PROGRAM: a settings store and a data folder of FOLDER's own, so that the game
# starts as a first start does ($user_data: the game's data folder), and a copy of PROGRAM beside
# the data set in FOLDER/game ($game_dir), where the game works and nothing is written.
play_folders() {
  mkdir -p "$1/game"
  export KIVRA_REGISTRY="$1/registry"
  export XDG_DATA_HOME="$1/share"
  unset KIVRA_USER_DATA
  user_data="$XDG_DATA_HOME/kivra"
  game_dir="$1/game"
  cp "$2" "$game_dir/kivra"
  ln -s "$(dirname "$2")/KIVRA.DAT" "$game_dir/KIVRA.DAT"
  ln -s "$(dirname "$2")/waves" "$game_dir/waves"
  ignore_system_leaks
}

say() { echo "$(basename "$0" .sh): [$(($(date +%s) - started)) s] $*"; }
fail() {
  say "FAILED: $*"
  [ -s "$work/now.png" ] && cp "$work/now.png" "$out/failed.png"
  cp "$work/game.log" "$out/game.log" 2> /dev/null
  tail -n 40 "$work/game.log" 2> /dev/null
  exit 1
}

start_game() { start_game_alone "$game_dir" ./kivra || fail "the game ended at its start"; }

# wait_for_exit WHAT STATUS [SECONDS]: the game ends by itself within SECONDS (10 when not given)
# after WHAT, with STATUS (a sanitizer's report at exit is a failure).
wait_for_exit() {
  local status
  for _ in $(seq $((${3:-10} * 10))); do
    if ! kill -0 "$game_pid" 2> /dev/null; then
      wait "$game_pid" 2> /dev/null
      status=$?
      game_pid=
      [ "$status" -eq "$2" ] || fail "the game ended with status $status after $1 (not $2)"
      return 0
    fi
    sleep 0.1
  done
  fail "the game did not end within ${3:-10} s after $1"
}

# --- Looking at the screen -------------------------------------------------------------------------
snap() { timeout 20 import -window root "$work/now.png" 2> /dev/null; }
keep() { cp "$work/now.png" "$out/$1.png"; say "screenshot $out/$1.png"; }
# hover_shot NAME X Y: the pointer over a menu item, a screenshot once its letters have stopped
# swinging and its burst has gone.
hover_shot() {
  xdotool mousemove "$2" "$3"
  sleep 1.5
  snap
  keep "$1"
}
# Per mille of the pixels of a region (WxH+X+Y) of the last screenshot that pass a colour test.
share() { convert "$work/now.png" -crop "$1" +repage -fx "$2" -format '%[fx:int(1000*mean)]' info: 2> /dev/null || echo 0; }
YELLOW='r>0.8&&g>0.8&&b<0.45'
WHITE='r>0.85&&g>0.85&&b>0.85'
LIGHT='r>0.75&&g>0.75&&b>0.75'
BLUE='b>r+0.25&&b>0.5'
SATURATED='max(r,max(g,b))-min(r,min(g,b))>0.4'

# The screens, told apart by what each draws at places of its own.
welcome_line() { share 200x14+300+38 "$YELLOW"; }   # "Click to change player." in yellow
is_title() { loading_bar_full "$work/now.png"; }
# The main menu once its entries have landed: START QUEST stands in its place.
is_menu() { [ "$(welcome_line)" -gt 120 ] && [ "$(share 270x32+265+170 "$WHITE")" -gt 150 ]; }
is_map() { [ "$(share 800x100+0+380 "$LIGHT")" -gt 500 ] && [ "$(share 300x250+340+110 "$BLUE")" -lt 100 ]; }
# The help panel with the tutorial's ice beside its text.
is_help() { [ "$(share 300x250+340+110 "$BLUE")" -gt 700 ] && [ "$(share 130x230+122+100 "$SATURATED")" -gt 400 ]; }
level_caption() { share 150x35+640+5 "$WHITE"; }     # "LEVEL: 1-1"
pause_page() { share 220x35+290+170 "$WHITE"; }      # CONTINUE of the pause page
options_title() { share 120x20+340+82 "$YELLOW"; }   # "~OPTIONS~"
is_playing() { [ "$(level_caption)" -gt 40 ] && [ "$(pause_page)" -lt 30 ] && [ "$(options_title)" -lt 5 ]; }
is_pause() { [ "$(level_caption)" -gt 40 ] && [ "$(pause_page)" -gt 120 ] && [ "$(options_title)" -lt 5 ]; }
is_options() { [ "$(options_title)" -gt 20 ]; }
name_field() { share 140x18+330+300 "$YELLOW"; }   # the name typed into NEW PLAYER
dialog_title() { share 160x16+320+194 'r>0.8&&g>0.7&&b<0.6'; }   # of NEW PLAYER and the continue dialog
is_new_player() { [ "$(name_field)" -gt 60 ] && [ "$(welcome_line)" -lt 20 ]; }
is_continue() { [ "$(dialog_title)" -gt 80 ] && [ "$(name_field)" -lt 20 ] && [ "$(welcome_line)" -lt 20 ]; }

# A game that ended by itself: the reason, when another instance of the game took its place.
ended() {
  if other_game_running; then
    fail "the game ended $1 (another instance of the game runs for this user, and only one may)"
  fi
  fail "the game ended $1"
}

# Polls the screen until TEST passes; fails after SECONDS or when the game has ended.
wait_for() {
  local name=$1 seconds=$2 test=$3 deadline
  deadline=$(($(date +%s) + seconds))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    kill -0 "$game_pid" 2> /dev/null || ended "while waiting for $name"
    snap && "$test" && return 0
    sleep 0.2
  done
  fail "no $name within $seconds s"
}

# --- Input -----------------------------------------------------------------------------------------
click() { xdotool mousemove "$1" "$2" sleep 0.05 click 1; }
press() { xdotool key "$1"; }
# Any press leaves the title and the intro; this place is empty on the menu and beside dialogs.
leave_opening_screens() {
  local until=$1 deadline=$(($(date +%s) + 20))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    kill -0 "$game_pid" 2> /dev/null || ended "on its opening screens"
    snap && "$until" && return 0
    click 760 585
    sleep 0.5
  done
  fail "the opening screens did not lead to the menu"
}

# Screen places of the controls (the dialogs' and pages' own layout on the 800x600 screen).
NAME_OK=(285 385)
MENU_START_QUEST=(400 186)
MENU_QUIT=(400 500)
MAP_START=(660 565)
MENU_START_ARCADE=(400 240)
IN_GAME_MENU=(110 565)
PAUSE_OPTIONS=(400 305)
PAUSE_MAIN_MENU=(400 365)
MUSIC_KNOB=(486 192)      # the music slider's knob at the default volume 0.85
MUSIC_LOW=(330 192)       # about 0.27 of the slider's width
OPTIONS_OK=(300 498)
CONTINUE_BUTTON=(286 383)

score_digits() { share 160x34+118+6 "$WHITE"; }   # the white digits after "SCORE:"
# The score's white pixels as a black and white image, and the pixels in which two such differ.
score_mask() { convert "$work/now.png" -crop 160x34+118+6 +repage -fx "$WHITE" "$1"; }
mask_difference() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }'; }

# A place on the playing screen away from the ice, the panels and the pages: a click there clears
# the selection.
EMPTY_PLACE=(620 300)
# The marks' yellow (255, 230, 90) as a mask for find_hint_marks.pl.
hint_mask() {
  convert "$work/now.png" -fuzz 10% -fill '#0000FE' -opaque '#FFE65A' -fuzz 0 -fill black +opaque '#0000FE' \
    -fill white -opaque '#0000FE' -colorspace gray -depth 8 "gray:$work/now.mask" 2> /dev/null
}

# Of two places "X Y", the one farther from the first.
farther_from() {
  local -a from a b
  read -r -a from <<< "$1"
  read -r -a a <<< "$2"
  read -r -a b <<< "$3"
  local da=$(((a[0] - from[0]) ** 2 + (a[1] - from[1]) ** 2)) db=$(((b[0] - from[0]) ** 2 + (b[1] - from[1]) ** 2))
  if [ "$da" -ge "$db" ]; then echo "$2"; else echo "$3"; fi
}

# Waits for the hint marks of a pair and clicks the two pieces; true when the score changed.
# While a piece stays selected the game marks only its partner: a click beside the ice clears it.
destroy_hinted_pair() {
  local before marks partner partner_marks until_time unmarked=0 deadline=$(($(date +%s) + $1))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    kill -0 "$game_pid" 2> /dev/null || ended "while playing"
    snap && hint_mask || continue
    mapfile -t marks < <(perl "$here/find_hint_marks.pl" "$work/now.mask" 800 600)
    if [ "${#marks[@]}" -eq 2 ]; then
      before=$(score_digits)
      # shellcheck disable=SC2086
      click ${marks[0]}
      # The ice moves on while the screen is read (slowly on a loaded machine): the partner is
      # found on a new screenshot, where only it is marked once the first piece is selected.
      partner=${marks[1]}
      partner_marks=()
      until_time=$(($(date +%s) + 3))
      while [ "$(date +%s)" -le "$until_time" ]; do
        snap && hint_mask || continue
        mapfile -t partner_marks < <(perl "$here/find_hint_marks.pl" "$work/now.mask" 800 600)
        [ "${#partner_marks[@]}" -ge 1 ] && break
        sleep 0.2
      done
      if [ "${#partner_marks[@]}" -eq 1 ]; then
        partner=${partner_marks[0]}
      elif [ "${#partner_marks[@]}" -eq 2 ]; then
        partner=$(farther_from "${marks[0]}" "${partner_marks[@]}")
      fi
      # shellcheck disable=SC2086
      click $partner
      say "clicked the hinted pair at ${marks[0]} and $partner"
      until_time=$(($(date +%s) + 8))
      while [ "$(date +%s)" -le "$until_time" ]; do
        sleep 0.2
        snap && [ "$(score_digits)" != "$before" ] && return 0
      done
      click "${EMPTY_PLACE[@]}"
      return 1
    fi
    unmarked=$((unmarked + 1))
    if [ "$unmarked" -ge 15 ]; then
      click "${EMPTY_PLACE[@]}"
      unmarked=0
    fi
    sleep 0.2
  done
  return 1
}

show_save() { "$data_tool" show-save "$user_data/data/quest0.sav" 2> /dev/null | sed -n "s/^$1 //p"; }
show_scores() { "$data_tool" show-scores "$user_data/KIVRA.SCO" 2> /dev/null | sed -n "s/^$1 //p"; }

# --- Whole passages of play ------------------------------------------------------------------------
# new_player_into_level NAME: from a first start to the first level's playing screen: NAME typed into
# NEW PLAYER, START QUEST, START on the level map, the help screen closed.
new_player_into_level() {
  wait_for "title screen" 60 is_title
  leave_opening_screens is_new_player
  xdotool type --delay 40 "$1"
  sleep 0.3
  snap
  keep new_player
  click "${NAME_OK[@]}"
  wait_for "main menu" 10 is_menu
  keep menu
  hover_shot menu_hover "${MENU_START_ARCADE[@]}"
  [ "$(show_scores player)" = "0 $1" ] || fail "the score file in $user_data does not hold the new player"
  click "${MENU_START_QUEST[@]}"
  wait_for "level map" 10 is_map
  sleep 1   # the map points and sparkles of a few frames
  snap
  keep level_map
  hover_shot level_map_hover "${MAP_START[@]}"
  click "${MAP_START[@]}"
  wait_for "help screen" 15 is_help
  keep help
  press Return
  wait_for "playing screen" 15 is_playing
}

# score_pairs WANTED SECONDS: destroys pairs of pieces until WANTED went or SECONDS have passed (the
# hint comes after 1.5 s without a click early in the first level, and after several seconds later
# on); fails when none went.
score_pairs() {
  local pairs=0 pairs_end=$(($(date +%s) + $2))
  while [ "$pairs" -lt "$1" ] && [ "$(date +%s)" -lt "$pairs_end" ]; do
    destroy_hinted_pair $((pairs_end - $(date +%s))) && pairs=$((pairs + 1))
  done
  [ "$pairs" -ge 1 ] || fail "no pair destroyed"
  say "$pairs pairs destroyed"
}

# drawn_score FILE: the score drawn, once it has stopped changing, as a mask in FILE.
drawn_score() {
  rm -f "$work/score_before.png"
  for _ in $(seq 25); do
    sleep 0.2
    snap || continue
    score_mask "$work/score_now.png"
    [ -f "$work/score_before.png" ] && [ "$(mask_difference "$work/score_now.png" "$work/score_before.png")" = 0 ] && break
    mv "$work/score_now.png" "$work/score_before.png"
  done
  mv "$work/score_now.png" "$1"
}

# continue_saved_game FIRST: from a later start to the continued game's playing screen (START QUEST,
# CONTINUE); fails unless it draws the score of the mask FIRST (within 30 pixels: a few pixels of
# the volcano's smoke may pass for white). Sets $difference.
continue_saved_game() {
  local deadline
  wait_for "title screen (later start)" 60 is_title
  leave_opening_screens is_menu
  click "${MENU_START_QUEST[@]}"
  wait_for "continue dialog" 10 is_continue
  keep continue
  click "${CONTINUE_BUTTON[@]}"
  # The continued level is built again before it plays: slowly on a loaded machine.
  deadline=$(($(date +%s) + 45))
  until snap && is_playing; do
    is_help && press Return
    [ "$(date +%s)" -lt "$deadline" ] || fail "no playing screen after CONTINUE"
    kill -0 "$game_pid" 2> /dev/null || ended "after CONTINUE"
    sleep 0.2
  done
  keep continued
  for _ in $(seq 15); do
    score_mask "$work/score_second.png"
    difference=$(mask_difference "$1" "$work/score_second.png")
    [ "$difference" -le 30 ] && break
    sleep 0.2
    snap
  done
  [ "$difference" -le 30 ] || fail "the continued game shows another score ($difference pixels differ)"
}

# leave_to_menu: the pause page, then MAIN MENU (the game is saved).
leave_to_menu() {
  press Escape
  wait_for "pause page" 10 is_pause
  click "${PAUSE_MAIN_MENU[@]}"
  wait_for "main menu after the game" 10 is_menu
}

# quit_game: QUIT on the main menu; the game ends with status 0.
quit_game() {
  click "${MENU_QUIT[@]}"
  wait_for_exit QUIT 0
}
