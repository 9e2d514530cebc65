#!/usr/bin/env bash
# Plays the game's menus in a real window under Xvfb with scripted mouse and keyboard input
# (xdotool), for what only the real program in a real window shows (playing pairs, and saved games
# continued at their exact score, are the headless SavedPlayTest's). Twice in one fresh folder with
# its own settings store:
#   1. creates a player (types a name into NEW PLAYER, OK), starts a Quest game from the level map,
#      closes the help screen, pauses, opens OPTIONS, drags the music slider, OK, leaves for the main
#      menu (the game is saved), QUIT;
#   2. starts again: the main menu greets the player; QUIT.
# Checks: the score file holds the player; the saved game is the level as it started; both are
# written to the user's data folder ($XDG_DATA_HOME/kivra, in the work folder) and nothing to the
# program's folder; the music volume chosen is stored; the first run's sound (SDL's disk audio
# driver) is not silent.
# Screenshots of each screen go to OUTPUT: new_player, menu, level_map, help, playing, pause, options
# (.png); the hovered menu pages (menu_hover: START ARCADE, level_map_hover: START,
# playing_menu_hover: MENU, pause_hover: MAIN MENU) and the bonus stock panel cut out of the playing
# screen (stock_panel.png). Every wait is for what the screen shows.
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
xvfb_session play_smoke xdotool import convert compare || { echo "play_smoke: no X server"; exit 1; }
# shellcheck source=play_driver.sh
source "$here/play_driver.sh"
play_folders "$work" "$program"

# The program's folder holds only what was put there: the program, the data set and the sounds.
program_folder_untouched() {
  local written
  written=$(cd "$game_dir" && ls -A | grep -vxE 'kivra|KIVRA.DAT|waves')
  [ -z "$written" ] || fail "the game wrote into its program's folder: $written"
}

# --- First start: a new player starts a level, changes the music volume and quits -----------------
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
start_game
new_player_into_level "Tester 7"
keep playing
# The bonus stock panel, cut out of the playing screen, and the MENU button hovered.
convert "$out/playing.png" -crop 120x270+680+330 +repage "$out/stock_panel.png" && say "screenshot $out/stock_panel.png"
hover_shot playing_menu_hover "${IN_GAME_MENU[@]}" "$IN_GAME_MENU_REGION"

press Escape
wait_for "pause page" $patience is_pause
keep pause
hover_shot pause_hover "${PAUSE_MAIN_MENU[@]}"
click "${PAUSE_OPTIONS[@]}"
wait_for "options dialog" $patience is_options
slider=$(around 400 192)
crop "$slider" "$work/slider.png"
xdotool mousemove "${MUSIC_KNOB[@]}" sleep 0.1 mousedown 1 sleep 0.1 mousemove 400 192 sleep 0.1 \
  mousemove "${MUSIC_LOW[@]}" sleep 0.1 mouseup 1
settled "the music slider dragged" "$slider" "$work/slider.png"
keep options
click "${OPTIONS_OK[@]}"
wait_for "pause page after OPTIONS" $patience is_pause
click "${PAUSE_MAIN_MENU[@]}"
wait_for "main menu after the game" $patience is_menu
saved_level_start "MAIN MENU"
program_folder_untouched
quit_game

# The volume is stored as a percentage in the first byte of a little-endian word.
music=$(sed -n 's/^MusicVolume=4:\(..\).*/\1/p' "$KIVRA_REGISTRY")
[ -n "$music" ] && [ $((16#$music)) -lt 50 ] || fail "the music volume chosen was not stored (MusicVolume=$music)"
say "music volume stored: $((16#$music))%"
sound_bytes=$(tr -d '\000' < "$work/sound.raw" | wc -c)
[ "$sound_bytes" -gt 10000 ] || fail "the game made no sound ($sound_bytes bytes not zero)"
say "sound: $sound_bytes of $(stat -c %s "$work/sound.raw") bytes not zero"

# --- Second start: the player is remembered --------------------------------------------------------
export SDL_AUDIODRIVER=dummy
start_game
later_start_to_menu
quit_game
[ "$(show_scores player)" = "0 Tester 7" ] || fail "the score file does not hold the player after the second start"
program_folder_untouched
say "all checks passed in $(($(date +%s) - started)) s"
exit 0
