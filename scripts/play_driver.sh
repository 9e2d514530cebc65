# Sourced by the scripts that run the real game under Xvfb and drive it with scripted mouse and
# keyboard input (xdotool) after xvfb_session: looking at the screen, the controls' places, whole
# passages through the menus, and the game's files read with the data tool. Nothing here plays the
# moving board: every wait is for a screen drawn or an animation ended, with a generous deadline
# for a sanitizer build on a loaded machine.
# The sourcing script sets $out (the folder for screenshots), $here (the scripts' folder) and
# $data_tool, and calls play_folders.
# shellcheck source=run_folders.sh
source "$here/run_folders.sh"
started=$(date +%s)
# Every wait gives up after this many seconds: a sanitizer build on a loaded machine is slow.
patience=120

# play_folders FOLDER PROGRAM: a settings store and a data folder of FOLDER's own, so that the game
# starts as a first start does ($user_data: the game's data folder), and a copy of PROGRAM beside
# the data set in FOLDER/game ($game_dir), where the game works and nothing is written.
play_folders() {
  mkdir -p "$1/game"
  run_folders "$1"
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

# wait_for_exit WHAT STATUS [SECONDS]: the game ends by itself within SECONDS ($patience when not
# given) after WHAT, with STATUS (a sanitizer's report at exit is a failure).
wait_for_exit() {
  local status limit=${3:-$patience}
  local deadline=$(($(date +%s) + limit))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    if ! kill -0 "$game_pid" 2> /dev/null; then
      wait "$game_pid" 2> /dev/null
      status=$?
      game_pid=
      [ "$status" -eq "$2" ] || fail "the game ended with status $status after $1 (not $2)"
      return 0
    fi
    sleep 0.1
  done
  fail "the game did not end within $limit s after $1"
}

# --- Looking at the screen -------------------------------------------------------------------------
snap() { timeout 20 import -window root "$work/now.png" 2> /dev/null; }
keep() { cp "$work/now.png" "$out/$1.png"; say "screenshot $out/$1.png"; }
# A region of the last screenshot into FILE.
crop() { convert "$work/now.png" -crop "$1" +repage "$2" 2> /dev/null; }
# Pixels in which two images differ.
differing() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }'; }
# settled WHAT REGION [BEFORE]: waits until REGION (WxH+X+Y) of the screen has changed from the
# image BEFORE (when given: what was drawn there before the change waited for) and then stays the
# same on two screenshots in a row (its animation has ended); fails after $patience s or when the
# game has ended. "The same" allows a few pixels: a sparkle or a snowflake may pass by.
settled() {
  local what=$1 region=$2 before=${3:-} deadline=$(($(date +%s) + patience))
  rm -f "$work/settle_last.png"
  while [ "$(date +%s)" -lt "$deadline" ]; do
    kill -0 "$game_pid" 2> /dev/null || ended "while waiting for $what"
    snap && crop "$region" "$work/settle_now.png" || continue
    if [ -n "$before" ] && [ "$(differing "$work/settle_now.png" "$before")" -le 100 ]; then
      sleep 0.2
      continue
    fi
    before=
    [ -f "$work/settle_last.png" ] && [ "$(differing "$work/settle_now.png" "$work/settle_last.png")" -le 30 ] && return 0
    mv "$work/settle_now.png" "$work/settle_last.png"
    sleep 0.3
  done
  fail "$what did not settle within $patience s"
}
# around X Y: a region of 360x100 centred on the point, kept on the 800x600 screen.
around() {
  local x=$(($1 - 180)) y=$(($2 - 50))
  x=$((x < 0 ? 0 : x > 440 ? 440 : x))
  y=$((y < 0 ? 0 : y > 500 ? 500 : y))
  echo "360x100+$x+$y"
}
# hover_shot NAME X Y [REGION]: the pointer over a menu item, a screenshot once the item is drawn
# hovered and its letters have stopped swinging. REGION (around the point when not given) holds the
# item and nothing else that moves.
hover_shot() {
  local region=${4:-$(around "$2" "$3")}
  snap
  crop "$region" "$work/unhovered.png"
  xdotool mousemove "$2" "$3"
  settled "$1" "$region" "$work/unhovered.png"
  keep "$1"
}
# shellcheck source=screen_probes.sh
source "$here/screen_probes.sh"
SATURATED='max(r,max(g,b))-min(r,min(g,b))>0.4'
is_title() { loading_bar_full "$work/now.png"; }
# The help panel with the tutorial's ice beside its text.
is_help() { [ "$(share 300x250+340+110 "$BLUE")" -gt 700 ] && [ "$(share 130x230+122+100 "$SATURATED")" -gt 400 ]; }
# The bonus stock panel's icons, which come in once the level has started.
stock_panel_shown() { [ "$(share 60x220+730+365 "$BLUE")" -gt 80 ]; }
name_field() { share 140x18+330+300 "$YELLOW"; }   # the name typed into NEW PLAYER
is_new_player() { [ "$(name_field)" -gt 60 ] && [ "$(welcome_line)" -lt 20 ]; }

# A game that ended by itself.
ended() { fail "the game ended $1"; }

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
  local until=$1 deadline=$(($(date +%s) + patience))
  while [ "$(date +%s)" -lt "$deadline" ]; do
    kill -0 "$game_pid" 2> /dev/null || ended "on its opening screens"
    snap && "$until" && return 0
    click 760 585
    sleep 0.5
  done
  fail "the opening screens did not lead to the menu within $patience s"
}

# Screen places of the controls (the dialogs' and pages' own layout on the 800x600 screen).
NAME_OK=(285 385)
MENU_START_QUEST=(400 186)
MENU_QUIT=(400 500)
MAP_START=(660 565)
MAP_START_REGION=140x44+590+543   # the word alone, away from the map's edge sparkles
MENU_START_ARCADE=(400 240)
IN_GAME_MENU=(110 565)
IN_GAME_MENU_REGION=160x50+30+540   # the word alone: the ice moves beside it
PAUSE_OPTIONS=(400 305)
PAUSE_MAIN_MENU=(400 365)
MUSIC_KNOB=(486 192)      # the music slider's knob at the default volume 0.85
MUSIC_LOW=(330 192)       # about 0.27 of the slider's width
OPTIONS_OK=(300 498)

show_save() { "$data_tool" show-save "$user_data/data/quest0.sav" 2> /dev/null | sed -n "s/^$1 //p"; }
show_scores() { "$data_tool" show-scores "$user_data/KIVRA.SCO" 2> /dev/null | sed -n "s/^$1 //p"; }

# --- Whole passages of play ------------------------------------------------------------------------
# new_player_into_level NAME: from a first start to the first level's playing screen: NAME typed into
# NEW PLAYER, START QUEST, START on the level map, the help screen closed.
new_player_into_level() {
  wait_for "title screen" $((patience + 60)) is_title
  leave_opening_screens is_new_player
  crop 140x18+330+300 "$work/no_name.png"
  xdotool type --delay 40 "$1"
  settled "the name typed" 140x18+330+300 "$work/no_name.png"
  keep new_player
  click "${NAME_OK[@]}"
  wait_for "main menu" $patience is_menu
  keep menu
  hover_shot menu_hover "${MENU_START_ARCADE[@]}"
  [ "$(show_scores player)" = "0 $1" ] || fail "the score file in $user_data does not hold the new player"
  click "${MENU_START_QUEST[@]}"
  wait_for "level map" $patience is_map
  # The map points come in one after another.
  settled "the level map" 440x280+180+130
  keep level_map
  hover_shot level_map_hover "${MAP_START[@]}" "$MAP_START_REGION"
  click "${MAP_START[@]}"
  wait_for "help screen" $patience is_help
  keep help
  press Return
  wait_for "playing screen" $patience is_playing
  wait_for "bonus stock panel" $patience stock_panel_shown
}

# later_start_to_menu: from a later start to the main menu, with the player remembered (no NEW
# PLAYER over it).
later_start_to_menu() {
  wait_for "title screen (later start)" $((patience + 60)) is_title
  leave_opening_screens is_menu
}

# saved_level_start WHAT: the saved game in the user's data folder is the first level as it starts,
# with no points: it is kept, and not offered (only a game that scored is).
saved_level_start() {
  [ -f "$user_data/data/quest0.sav" ] || fail "$1: no saved game in $user_data"
  [ "$(show_save level) $(show_save score) $(show_save offered)" = "1 0 no" ] ||
    fail "$1: the saved game is level $(show_save level), score $(show_save score), offered $(show_save offered) (not level 1, score 0, not offered)"
  say "$1: the game at level $(show_save stage), score 0, saved in $user_data"
}

# leave_to_menu: the pause page, then MAIN MENU (the game is saved).
leave_to_menu() {
  press Escape
  wait_for "pause page" $patience is_pause
  click "${PAUSE_MAIN_MENU[@]}"
  wait_for "main menu after the game" $patience is_menu
}

# quit_game: QUIT on the main menu; the game ends with status 0.
quit_game() {
  click "${MENU_QUIT[@]}"
  wait_for_exit QUIT 0
}
