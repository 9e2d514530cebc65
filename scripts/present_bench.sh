#!/usr/bin/env bash
# What showing the picture costs: runs each given build of the game in a real window under Xvfb
# (a screen of $BENCH_SCREEN, 1920x1080 when unset), in an 800x600 window and full screen, and on
# each screen (the title once its loading bar is full, the main menu, the help screen that opens
# before Quest level 43 with its tutorial playing, the playing screen of that level, the scene of
# the playing-frame benchmark, in 2D and in 3D) waits
# $BENCH_SECONDS (10) seconds and measures
#   - CPU: the game's user and system time over that time (/proc/PID/stat), in % of one core, and
#     the X server's beside it (it copies what the game sends);
#   - wake-ups per second: the context switches of all the game's threads over that time
#     (/proc/PID/task/*/status), and of its main thread alone;
#   - presents per second: the frames it handed to its window (SDL_RenderPresent,
#     SDL_UpdateWindowSurface(Rects), SDL_GL_SwapWindow), counted by bench/present/present_counter.c
#     loaded into the game with LD_PRELOAD, so that any build is measured the same way;
#   - resident memory at the end (VmRSS, /proc/PID/status).
# Then, playing, it switches 3D off and on and full screen off and on five times each through the
# options dialog, and prints the resident memory after each round.
# Usage: present_bench.sh DATA_DIR NAME=PROGRAM [NAME=PROGRAM...]
#   DATA_DIR holds KIVRA.DAT and waves (a build folder); every build runs on that one data set, with
#   the player that DATA_DIR's bench/present/bench_present_player writes (level 43 open).
#   A screen too small for the window (the game then stays full screen) has no windowed runs.
# Also: BENCH_MODES ("windowed full"), BENCH_ROUNDS (5), BENCH_PARALLEL (below), BENCH_KEEP=DIR keeps the screenshot that
# ended each wait, BENCH_PERF=DIR records a perf profile of each measured screen there.
# Prints one table of all runs. Exit 77 when Xvfb, xdotool, ImageMagick or a C compiler is missing.
set -u
here=$(dirname "$(realpath "$0")")
data_dir=$(realpath "$1")
shift
seconds=${BENCH_SECONDS:-10}
bench_screen=${BENCH_SCREEN:-1920x1080}
[[ "$bench_screen" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "present_bench: BENCH_SCREEN is WIDTHxHEIGHT"; exit 1; }
for tool in Xvfb xdotool import convert cc; do
  command -v "$tool" > /dev/null || { echo "present_bench: $tool is missing, skipped"; exit 77; }
done
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
cc -O2 -shared -fPIC -o "$results/present_counter.so" "$here/../bench/present/present_counter.c" -ldl ||
  { echo "present_bench: the present counter does not build"; exit 1; }
ticks=$(getconf CLK_TCK)
# The level of the playing-frame goal (bench/frame/playing_frame_bench.cpp), and its player.
level=43
player_tool="$data_dir/bench/present/bench_present_player"
[ -x "$player_tool" ] || { echo "present_bench: $player_tool is missing (build bench_present_player)"; exit 1; }
# The game keeps full screen when its window does not fit the screen (SM_CXFULLSCREEN and
# SM_CYFULLSCREEN, the screen less nothing under Xvfb, must exceed 800x600).
[[ "$bench_screen" =~ ^([0-9]+)x([0-9]+)$ ]]
screen_width=${BASH_REMATCH[1]} screen_height=${BASH_REMATCH[2]}

# One run: build NAME (PROGRAM) in MODE (windowed or full), in a subshell with an X server of its own.
run() {
  local name=$1 program=$2 mode=$3
  screen_size=$bench_screen
  # shellcheck source=xvfb_session.sh
  source "$here/xvfb_session.sh"
  say() { echo "present_bench: [$name $mode $(date +%T)] $*" >&2; }
  fail() {
    say "FAILED: $*"
    [ -s "$work/now.png" ] && cp "$work/now.png" "${BENCH_KEEP:-$results}/failed-$name-$mode.png"
    tail -n 20 "$work/game.log" >&2 2> /dev/null
    exit 1
  }
  xvfb_session present_bench || fail "no X server"
  # shellcheck source=run_folders.sh
  source "$here/run_folders.sh"
  run_folders "$work"
  export SDL_AUDIODRIVER=dummy
  # The first start is full screen; windowed is asked for in the settings store.
  if [ "$mode" = windowed ]; then
    printf '[HKLM\\SOFTWARE\\Orvane\\Kivra]\nScreenMode=4:00000000\n' > "$KIVRA_REGISTRY"
  fi
  # The player, with the map open up to the level; where that level's point is.
  read -r map_x map_y < <("$player_tool" "$level") && [ -n "$map_y" ] || fail "the player could not be made"
  game_dir="$work/game"
  mkdir -p "$game_dir"
  cp "$program" "$game_dir/kivra"
  ln -s "$data_dir/KIVRA.DAT" "$game_dir/KIVRA.DAT"
  ln -s "$data_dir/waves" "$game_dir/waves"
  counter="$work/presents"
  printf '#!/bin/sh\nKIVRA_PRESENT_COUNTER=%s LD_PRELOAD=%s exec ./kivra\n' "$counter" "$results/present_counter.so" \
    > "$game_dir/run"
  chmod +x "$game_dir/run"
  start_game_alone "$game_dir" ./run || fail "the game ended at its start"

  # Where the 800x600 picture stands in the game's window; clicks and looks go through it.
  window=
  locate() {
    local geometry
    window=$(xdotool search --onlyvisible --pid "$game_pid" 2> /dev/null | head -n1)
    [ -n "$window" ] || return 1
    geometry=$(xdotool getwindowgeometry "$window" 2> /dev/null | sed -n 's/ *Geometry: //p')
    [[ "$geometry" =~ ^([0-9]+)x([0-9]+)$ ]] || return 1
    window_size=$geometry
    letterbox "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
    read -r pic_left pic_top pic_width pic_height <<< "$picture"
  }
  snap() {
    locate || return 1
    timeout 20 import -window "$window" "$work/shot.png" 2> /dev/null || return 1
    convert "$work/shot.png" -crop "${pic_width}x${pic_height}+${pic_left}+${pic_top}" +repage -resize '800x600!' \
      "$work/now.png" 2> /dev/null
  }
  at() { echo "$((pic_left + $1 * pic_width / 800)) $((pic_top + $2 * pic_height / 600))"; }
  click() {
    locate || fail "no game window"
    # shellcheck disable=SC2046
    xdotool mousemove --window "$window" $(at "$1" "$2") sleep 0.1 click 1
  }
  # The pointer rests where no control reacts to it.
  rest() { locate && xdotool mousemove --window "$window" $(at 790 590); }
  # shellcheck source=screen_probes.sh
  source "$here/screen_probes.sh"
  is_title() { picture="0 0 800 600" loading_bar_full "$work/now.png"; }
  is_help() { [ "$(share 300x250+340+110 "$BLUE")" -gt 700 ]; }
  # A box the game shows over its window (a switch to windowed that does not fit the screen is
  # refused and told) is answered with Enter.
  answer_box() {
    local box
    # xdotool does not find it by its name (a UTF-8 one): the window tree does.
    for box in $(xwininfo -root -tree 2> /dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Kivra": .*/\1/p'); do
      [ "$((box))" = "$window" ] && continue
      say "a box over the game: answered"
      xdotool key --window "$box" Return
    done
  }
  wait_for() {
    local what=$1 limit=$2 test=$3 deadline
    deadline=$(($(date +%s) + limit))
    while [ "$(date +%s)" -lt "$deadline" ]; do
      kill -0 "$game_pid" 2> /dev/null || fail "the game ended while waiting for $what"
      locate && answer_box
      snap && "$test" && { [ -n "${BENCH_KEEP:-}" ] && cp "$work/now.png" "$BENCH_KEEP/$name-$mode-$what.png"; return 0; }
      sleep 0.3
    done
    fail "no $what within $limit s"
  }

  cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
  presents() { od -An -t u8 -N8 "$counter" 2> /dev/null | tr -d ' ' || echo 0; }
  # Context switches so far: of every thread, of the main thread.
  switches() {
    awk '/ctxt_switches/ { all += $2; if (FILENAME ~ ("/task/" pid "/status$")) main += $2 }
      END { print all + 0, main + 0 }' pid="$game_pid" /proc/"$game_pid"/task/*/status 2> /dev/null || echo 0 0
  }
  rss_mb() { awk '/^VmRSS:/ { printf "%.0f", $2 / 1024 }' "/proc/$game_pid/status"; }
  # measure SCREEN: the figures of SECONDS on the screen shown now.
  measure() {
    local t0 t1 x0 x1 c0 c1 w0 w1 s0 s1 m0 m1
    rest
    sleep 1
    read -r s0 m0 < <(switches)
    t0=$(cpu_ticks "$game_pid") x0=$(cpu_ticks "$xvfb_pid") c0=$(presents) w0=$(date +%s.%N)
    if [ -n "${BENCH_PERF:-}" ]; then
      # A profile of the same seconds (perf record), for a look at where the time goes.
      perf record -q -g -o "$BENCH_PERF/$name-$mode-$1.data" -p "$game_pid" -- sleep "$seconds" 2> /dev/null
    else
      sleep "$seconds"
    fi
    t1=$(cpu_ticks "$game_pid") x1=$(cpu_ticks "$xvfb_pid") c1=$(presents) w1=$(date +%s.%N)
    read -r s1 m1 < <(switches)
    awk -v n="$name" -v m="$mode" -v s="$1" -v t="$((t1 - t0))" -v x="$((x1 - x0))" -v hz="$ticks" \
      -v c="$((c1 - c0))" -v w0="$w0" -v w1="$w1" -v r="$(rss_mb)" -v k="$((s1 - s0))" -v km="$((m1 - m0))" \
      'BEGIN { d = w1 - w0
        printf "%s %s %s %.1f %.1f %.1f %d %.0f %.0f\n", n, m, s, 100 * t / hz / d, 100 * x / hz / d, c / d, r, k / d, km / d }' \
      >> "$results/table"
    say "measured $1"
  }

  # The options dialog from the pause page, one box clicked, OK, back on the pause page. The game
  # stays paused meanwhile: a level left running for minutes would be lost.
  FULL_SCREEN_BOX=(215 411)
  ACCELERATED_BOX=(425 411)
  switch_option() {
    click 400 305
    wait_for "options dialog" 60 is_options
    click "$@"
    sleep 0.3
    [ -n "${BENCH_KEEP:-}" ] && snap && cp "$work/now.png" "$BENCH_KEEP/$name-$mode-options-$*.png"
    click 300 498
    wait_for "pause page after OPTIONS" 60 is_pause
  }
  pause() {
    press_key Escape
    wait_for "pause page" 60 is_pause
  }
  resume() {
    press_key Escape
    wait_for "playing screen" 60 is_playing
  }
  press_key() { locate && xdotool key --window "$window" "$1"; }

  wait_for "title screen" 90 is_title
  # A run in the mode it is named after, or none.
  if [ "$mode" = windowed ] && [ "$window_size" != 800x600 ]; then
    fail "the windowed run shows a $window_size window, not an 800x600 one"
  elif [ "$mode" = full ] && [ "$window_size" != "$bench_screen" ]; then
    fail "the full-screen run shows a $window_size window on a $bench_screen screen"
  fi
  measure title
  # The player is there already: the title leaves for the main menu.
  for _ in $(seq 20); do
    snap && is_menu && break
    click 760 585
    sleep 0.5
  done
  wait_for "main menu" 60 is_menu
  measure menu
  click 400 186
  wait_for "level map" 60 is_map
  # The level's point: the first press chooses it, the second starts the game.
  click "$map_x" "$map_y"
  sleep 0.5
  click "$map_x" "$map_y"
  wait_for "help screen" 60 is_help
  # The help screen plays its tutorial beside the text: its frames change all the time.
  measure help
  press_key Return
  wait_for "playing screen" 60 is_playing
  measure playing-2D
  pause
  switch_option "${ACCELERATED_BOX[@]}"
  resume
  measure playing-3D
  pause
  for round in $(seq "${BENCH_ROUNDS:-5}"); do
    switch_option "${ACCELERATED_BOX[@]}"
    switch_option "${ACCELERATED_BOX[@]}"
    switch_option "${FULL_SCREEN_BOX[@]}"
    switch_option "${FULL_SCREEN_BOX[@]}"
    printf '%s %s %s - - - %d - -\n' "$name" "$mode" "switched-$round" "$(rss_mb)" >> "$results/table"
    say "switch round $round"
  done
  exit 0
}

# Mode by mode; with BENCH_PARALLEL=1 the builds of one mode run at the same time (each with its
# own X server), which is quicker on a busy machine but lets them share its cores.
for mode in ${BENCH_MODES:-windowed full}; do
  if [ "$mode" = windowed ] && { [ "$screen_width" -le 800 ] || [ "$screen_height" -le 600 ]; }; then
    echo "present_bench: no windowed runs: an 800x600 window does not fit a $bench_screen screen"
    continue
  fi
  for build in "$@"; do
    name=${build%%=*}
    program=$(realpath "${build#*=}")
    if [ "${BENCH_PARALLEL:-0}" = 1 ]; then
      (run "$name" "$program" "$mode") || echo "present_bench: the $name $mode run failed" &
    else
      (run "$name" "$program" "$mode") || echo "present_bench: the $name $mode run failed"
    fi
  done
  wait
done
[ -s "$results/table" ] || { echo "present_bench: nothing was measured"; exit 1; }
# One line per mode and screen, the builds side by side: the game's CPU %, the X server's CPU %
# (it copies what the game sends), frames presented per second, resident MB, wake-ups per second
# of all threads and of the main thread.
awk -v builds="$*" '
  BEGIN { n = split(builds, list, " "); for (i = 1; i <= n; ++i) { sub(/=.*/, "", list[i]) } }
  { key = $2 " " $3; if (!(key in seen)) { seen[key] = 1; order[++keys] = key }
    value[key, $1] = sprintf("%5s %5s %6s %4s %5s %5s", $4, $5, $6, $7, $8, $9) }
  END {
    printf "%-9s %-11s", "mode", "screen"
    for (i = 1; i <= n; ++i) printf " | %-35s", list[i] ": CPU% X% fps MB wk/s main"
    printf "\n"
    for (k = 1; k <= keys; ++k) {
      split(order[k], part, " ")
      printf "%-9s %-11s", part[1], part[2]
      for (i = 1; i <= n; ++i) printf " | %35s", ((order[k], list[i]) in value) ? value[order[k], list[i]] : "(no run)"
      printf "\n"
    }
  }' "$results/table"
