#!/usr/bin/env bash
# Plays the game in a real window under Xvfb with scripted mouse and keyboard input (xdotool), twice
# in one fresh folder with its own settings store:
#   1. creates a player (types a name into NEW PLAYER, OK), starts a Quest game from the level map,
#      closes the help screen, destroys pairs of pieces (those the game's own hint marks), pauses,
#      opens OPTIONS, drags the music slider, OK, leaves for the main menu (the game is saved), QUIT;
#   2. starts again, continues the saved game from the continue dialog, pauses, leaves and quits.
# Checks: the score file holds the player; the saved game keeps its score through the second start;
# both are written to the user's data folder ($XDG_DATA_HOME/kivra, in the work folder) and nothing
# to the program's folder; the music volume chosen is stored; the first run's sound (SDL's disk
# audio driver) is not silent.
# Screenshots of each screen go to OUTPUT: new_player, menu, level_map, help, playing, pause,
# options, continue, continued (.png).
# Usage: play_smoke.sh PROGRAM DATA_TOOL OUTPUT
# Exit 0 when every check passed, 77 when Xvfb, xdotool or ImageMagick is missing (skipped), 1
# otherwise (the screen last seen is kept as OUTPUT/failed.png).
set -u
program=$(realpath "$1")
data_tool=$(realpath "$2")
out=$(realpath -m "$3")
here=$(dirname "$(realpath "$0")")
# shellcheck source=xvfb_session.sh
source "$here/xvfb_session.sh"
mkdir -p "$out"
started=$(date +%s)

say() { echo "play_smoke: [$(($(date +%s) - started)) s] $*"; }
fail() {
  say "FAILED: $*"
  [ -s "$work/now.png" ] && cp "$work/now.png" "$out/failed.png"
  cp "$work/game.log" "$out/game.log" 2> /dev/null
  tail -n 40 "$work/game.log" 2> /dev/null
  exit 1
}

xvfb_session play_smoke xdotool import convert compare perl || fail "no X server"
# A settings store and a data folder of its own, so the first run starts as a first start does.
export KIVRA_REGISTRY="$work/registry"
export XDG_DATA_HOME="$work/share"
unset KIVRA_USER_DATA
user_data="$XDG_DATA_HOME/kivra"
# In a sanitizer build the leak check runs at the game's exit: the system's D-Bus library (which
# SDL opens under X) keeps a buffer of its own to the end, which is not the game's to free.
printf 'leak:libdbus-1.so\n' > "$work/leaks.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/leaks.supp:print_suppressions=0"

# The game works in its program's folder: a copy of the program beside the data set, where nothing
# is written.
game_dir="$work/game"
mkdir -p "$game_dir"
cp "$program" "$game_dir/kivra"
ln -s "$(dirname "$program")/KIVRA.DAT" "$game_dir/KIVRA.DAT"
ln -s "$(dirname "$program")/waves" "$game_dir/waves"

start_game() { start_game_alone "$game_dir" ./kivra || fail "the game ended at its start"; }

# The game ends by itself after QUIT, with status 0 (a sanitizer's report at exit is a failure).
wait_for_exit() {
  local status
  for _ in $(seq 100); do
    if ! kill -0 "$game_pid" 2> /dev/null; then
      wait "$game_pid" 2> /dev/null
      status=$?
      game_pid=
      [ "$status" -eq 0 ] || fail "the game ended with status $status after QUIT"
      return 0
    fi
    sleep 0.1
  done
  fail "the game did not end after QUIT"
}

# --- Looking at the screen -------------------------------------------------------------------------
snap() { timeout 20 import -window root "$work/now.png" 2> /dev/null; }
keep() { cp "$work/now.png" "$out/$1.png"; say "screenshot $out/$1.png"; }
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

saved_game="$user_data/data/quest0.sav"
show_save() { "$data_tool" show-save "$saved_game" 2> /dev/null | sed -n "s/^$1 //p"; }
show_scores() { "$data_tool" show-scores "$user_data/KIVRA.SCO" 2> /dev/null | sed -n "s/^$1 //p"; }
# The program's folder holds only what was put there: the program, the data set and the sounds.
program_folder_untouched() {
  local written
  written=$(cd "$game_dir" && ls -A | grep -vxE 'kivra|KIVRA.DAT|waves')
  [ -z "$written" ] || fail "the game wrote into its program's folder: $written"
}

# --- First start: a new player plays, changes the music volume and quits ---------------------------
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
start_game
wait_for "title screen" 60 is_title
leave_opening_screens is_new_player
xdotool type --delay 40 "Tester 7"
sleep 0.3
snap
keep new_player
click "${NAME_OK[@]}"
wait_for "main menu" 10 is_menu
keep menu
[ "$(show_scores player)" = "0 Tester 7" ] || fail "the score file in $user_data does not hold the new player"

click "${MENU_START_QUEST[@]}"
wait_for "level map" 10 is_map
sleep 1   # the map points and sparkles of a few frames
snap
keep level_map
click "${MAP_START[@]}"
wait_for "help screen" 15 is_help
keep help
press Return
wait_for "playing screen" 15 is_playing

# Two pairs, within 60 s: the hint comes after 1.5 s without a click early in the first level, and
# after several seconds later on.
pairs=0
pairs_end=$(($(date +%s) + 60))
while [ "$pairs" -lt 2 ] && [ "$(date +%s)" -lt "$pairs_end" ]; do
  destroy_hinted_pair $((pairs_end - $(date +%s))) && pairs=$((pairs + 1))
done
[ "$pairs" -ge 1 ] || fail "no pair destroyed"
say "$pairs pairs destroyed"
# The score drawn once it has stopped changing: the second start must show the same.
rm -f "$work/score_before.png"
for _ in $(seq 25); do
  sleep 0.2
  snap || continue
  score_mask "$work/score_now.png"
  [ -f "$work/score_before.png" ] && [ "$(mask_difference "$work/score_now.png" "$work/score_before.png")" = 0 ] && break
  mv "$work/score_now.png" "$work/score_before.png"
done
mv "$work/score_now.png" "$work/score_first.png"
keep playing

press Escape
wait_for "pause page" 10 is_pause
keep pause
click "${PAUSE_OPTIONS[@]}"
wait_for "options dialog" 10 is_options
xdotool mousemove "${MUSIC_KNOB[@]}" sleep 0.1 mousedown 1 sleep 0.1 mousemove 400 192 sleep 0.1 \
  mousemove "${MUSIC_LOW[@]}" sleep 0.1 mouseup 1
sleep 0.3
snap
keep options
click "${OPTIONS_OK[@]}"
wait_for "pause page after OPTIONS" 10 is_pause
click "${PAUSE_MAIN_MENU[@]}"
wait_for "main menu after the game" 10 is_menu
[ "$(show_save offered)" = yes ] || fail "no saved game to offer after MAIN MENU"
score=$(show_save score)
[ "${score:-0}" -gt 0 ] || fail "the saved game's score is ${score:-missing}"
say "saved game in $user_data: level $(show_save stage), score $score"
program_folder_untouched
click "${MENU_QUIT[@]}"
wait_for_exit

# The volume is stored as a percentage in the first byte of a little-endian word.
music=$(sed -n 's/^MusicVolume=4:\(..\).*/\1/p' "$KIVRA_REGISTRY")
[ -n "$music" ] && [ $((16#$music)) -lt 50 ] || fail "the music volume chosen was not stored (MusicVolume=$music)"
say "music volume stored: $((16#$music))%"
sound_bytes=$(tr -d '\000' < "$work/sound.raw" | wc -c)
[ "$sound_bytes" -gt 10000 ] || fail "the game made no sound ($sound_bytes bytes not zero)"
say "sound: $sound_bytes of $(stat -c %s "$work/sound.raw") bytes not zero"

# --- Second start: the saved game is continued with its score ---------------------------------------
export SDL_AUDIODRIVER=dummy
start_game
wait_for "title screen (second start)" 60 is_title
leave_opening_screens is_menu
click "${MENU_START_QUEST[@]}"
wait_for "continue dialog" 10 is_continue
keep continue
click "${CONTINUE_BUTTON[@]}"
deadline=$(($(date +%s) + 15))
until snap && is_playing; do
  is_help && press Return
  [ "$(date +%s)" -lt "$deadline" ] || fail "no playing screen after CONTINUE"
  kill -0 "$game_pid" 2> /dev/null || ended "after CONTINUE"
  sleep 0.2
done
keep continued
# A few pixels of the volcano's smoke may pass for white.
for _ in $(seq 15); do
  score_mask "$work/score_second.png"
  difference=$(mask_difference "$work/score_first.png" "$work/score_second.png")
  [ "$difference" -le 30 ] && break
  sleep 0.2
  snap
done
[ "$difference" -le 30 ] || fail "the continued game shows another score ($difference pixels differ)"
press Escape
wait_for "pause page (second start)" 10 is_pause
click "${PAUSE_MAIN_MENU[@]}"
wait_for "main menu (second start)" 10 is_menu
again=$(show_save score)
[ "$again" = "$score" ] || fail "the continued game's score is $again, the saved one was $score"
click "${MENU_QUIT[@]}"
wait_for_exit
[ "$(show_scores games-continued)" = 1 ] || fail "the score file does not count the continued game"
program_folder_untouched
say "the continued game kept its score $score (saved, and drawn within $difference pixels); all checks passed in $(($(date +%s) - started)) s"
exit 0
