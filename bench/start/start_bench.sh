#!/usr/bin/env bash
# Start-time benchmark of the real program: starts it under Xvfb (a first start: settings and data
# folders of its own) RUNS times and reports, in seconds after the program was started, when the
# first picture was presented, when the title picture was presented and when the title with the
# full loading bar was presented, with the steps in between.
#
# The times come from the program's own timing log: with KIVRA_START_TIMING set it appends one
# line per start-up event with the real-time clock; the picture events are written right after the
# present that put that picture on the screen. The script notes the clock just before it starts
# the program, so process start-up (the loader, static initialisation) is counted too. The renderer
# span (renderer_begin to renderer_ready) is the presenter's renderer creation, given apart.
#
# Usage: start_bench.sh PROGRAM [RUNS]   (PROGRAM: a Release build's kivra, KIVRA.DAT beside it)
# It reports and never fails: it exits 0 even when a run did not reach the title (that run's
# missing events are shown as "-"); 77 when Xvfb is missing.
set -u
program=$(realpath "$1")
runs=${2:-5}
folder=$(dirname "$program")
# shellcheck source=../../scripts/xvfb_session.sh
source "$(dirname "$(realpath "$0")")/../../scripts/xvfb_session.sh"
# shellcheck source=../../scripts/run_folders.sh
source "$(dirname "$(realpath "$0")")/../../scripts/run_folders.sh"
xvfb_session start_bench || exit 0
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

events="mounted settings_loaded renderer_begin renderer_ready display_ready window_ready splash_loaded init_done
first_present title loading_started sounds_loaded images_loaded fonts_loaded loading_done loading_full"
echo "start_bench: $program, $runs runs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
for run in $(seq "$runs"); do
  log="$work/timing.$run"
  rm -rf "$work/home"
  mkdir -p "$work/home"
  start=$(date +%s.%N)
  run_folders "$work/home"
  (cd "$folder" && exec env KIVRA_START_TIMING="$log" "$program") \
    >> "$work/game.log" 2>&1 &
  game_pid=$!
  # Until the full loading bar was presented, or the program ended, at most 60 s.
  for _ in $(seq 600); do
    grep -q '^loading_full ' "$log" 2> /dev/null && break
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.1
  done
  kill "$game_pid" 2> /dev/null
  wait "$game_pid" 2> /dev/null
  game_pid=
  line="run $run:"
  for event in $events; do
    at=$(awk -v e="$event" '$1 == e { print $2; exit }' "$log" 2> /dev/null)
    if [ -n "$at" ]; then
      line+=" $event=$(awk -v a="$at" -v s="$start" 'BEGIN { printf "%.3f", a - s }')"
      echo "$event $(awk -v a="$at" -v s="$start" 'BEGIN { printf "%.3f", a - s }')" >> "$work/all"
    else
      line+=" $event=-"
    fi
  done
  # Two spans: the presenter's renderer creation (measured apart from the rest of the start), and
  # the loading from the title's present to the full bar's.
  span() {
    awk -v a="$1" -v b="$2" '$1 == a { t = $2 } $1 == b { f = $2 } END { if (t != "" && f != "") printf "%.3f", f - t }' "$log" 2> /dev/null
  }
  renderer=$(span renderer_begin renderer_ready)
  loading=$(span title loading_full)
  if [ -n "$renderer" ]; then
    echo "renderer $renderer" >> "$work/all"
    line+=" (renderer $renderer)"
  fi
  if [ -n "$loading" ]; then
    echo "loading $loading" >> "$work/all"
    line+=" (title to full bar $loading)"
  fi
  echo "$line"
done

# Medians over the runs that reached each event, and the loading time after the title.
echo "median seconds after start (renderer: its creation alone; loading: from the title to the full bar):"
for event in $events renderer loading; do
  awk -v e="$event" '$1 == e { print $2 }' "$work/all" 2> /dev/null | sort -n |
    awk -v e="$event" '{ v[NR] = $1 } END { if (NR) printf "  %-16s %.3f  (%d runs)\n", e, (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), NR }'
done
if [ -s "$work/game.log" ]; then
  echo "program output (last lines):"
  tail -n 5 "$work/game.log"
fi
exit 0
