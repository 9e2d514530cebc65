#!/usr/bin/env bash
# The program's start where it cannot go on. Usage: start_smoke.sh CASE PROGRAM
#   no-display: with neither DISPLAY nor WAYLAND_DISPLAY nor SDL_VIDEODRIVER set, and with a
#     DISPLAY that no X server answers, each with XDG_RUNTIME_DIR valid, unset and relative, the game
#     ends within 30 s with exit code 1 and says why on stderr in one line of its own
#     ("FATAL ERROR: ..."), with nothing of the display libraries' around it.
#   second-start: under Xvfb, while one copy runs, a second start ends within 30 s with exit code
#     0 and says on stderr that the first copy (its process id) runs and is asked to show its
#     window; the first copy runs on.
# Exit 0 when the case holds, 77 when Xvfb or xdotool is missing (second-start; the test is then
# skipped), 1 otherwise.
set -u
case=$1
program=$(realpath "$2")
folder=$(dirname "$program")
fail() { echo "start_smoke ($case): $*"; exit 1; }
# shellcheck source=run_folders.sh
source "$(dirname "$(realpath "$0")")/run_folders.sh"

case $case in
  no-display)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/runtime"
    # Folders of its own, so that no other copy of the game and no settings meet this one.
    run_folders "$work"
    # A display number that no X server serves.
    free=90
    while [ -e "/tmp/.X11-unix/X$free" ] || [ -e "/tmp/.X$free-lock" ]; do free=$((free + 1)); done
    for display in none ":$free"; do
      for runtime in valid unset relative; do
        # env's options (-u) come before its assignments.
        unsets=(-u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u SDL_VIDEODRIVER)
        sets=()
        if [ "$display" = none ]; then unsets+=(-u DISPLAY); else sets+=(DISPLAY="$display"); fi
        case $runtime in
          valid) sets+=(XDG_RUNTIME_DIR="$work/runtime") ;;
          unset) unsets+=(-u XDG_RUNTIME_DIR) ;;
          relative) sets+=(XDG_RUNTIME_DIR=runtime) ;;
        esac
        what="display $display, XDG_RUNTIME_DIR $runtime"
        (cd "$folder" && exec env "${unsets[@]}" "${sets[@]}" \
          SDL_AUDIODRIVER=dummy timeout 30 "$program") > "$work/out.log" 2>&1
        code=$?
        [ "$code" = 124 ] && fail "$what: still running after 30 s with no display"
        [ "$code" = 1 ] || { cat "$work/out.log"; fail "$what: exit code $code, not 1"; }
        if [ "$display" = none ]; then
          reason='there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)'
        else
          reason="the display could not be opened (DISPLAY=$display)"
        fi
        [ "$(cat "$work/out.log")" = "FATAL ERROR: Failed to create the game window: $reason" ] ||
          { cat "$work/out.log"; fail "$what: stderr is not the game's one FATAL ERROR line"; }
      done
    done
    echo "start_smoke ($case): $(cat "$work/out.log")"
    ;;
  second-start)
    # shellcheck source=xvfb_session.sh
    source "$(dirname "$(realpath "$0")")/xvfb_session.sh"
    xvfb_session start_smoke xdotool || exit 1
    run_folders "$work"
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    start_game_alone "$folder" "$program" || { cat "$work/game.log"; fail "the first copy ended at its start"; }
    for _ in $(seq 30); do
      [ -n "$(timeout 10 xdotool search --onlyvisible --pid "$game_pid" 2> /dev/null)" ] && break
      sleep 1
    done
    (cd "$folder" && exec timeout 30 "$program") > "$work/second.log" 2>&1
    code=$?
    [ "$code" = 0 ] || { cat "$work/second.log"; fail "the second start's exit code is $code, not 0"; }
    grep -q "is already running (process $game_pid): its window is brought to the front" "$work/second.log" ||
      { cat "$work/second.log"; fail "the second start did not say that the first copy runs"; }
    kill -0 "$game_pid" 2> /dev/null || { cat "$work/game.log"; fail "the first copy ended"; }
    echo "start_smoke ($case): $(grep 'already running' "$work/second.log")"
    ;;
  *)
    fail "no such case"
    ;;
esac
exit 0
