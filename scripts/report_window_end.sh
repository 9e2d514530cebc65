#!/usr/bin/env bash
# The report window of a real crash under Xvfb ends with the session it was shown in. Each round
# starts the game, crashes it with SIGSEGV once its window shows, waits for the "Fatal Error!"
# window, reads the report (End), and then ends the X server, or sends the reporter SIGTERM or
# SIGHUP: the reporter must be gone within 5 s, with the report in crash.txt. The X server is
# ended in several rounds: a reporter that waited on the dead connection did not do so every time.
# Usage: report_window_end.sh PROGRAM. Exit 0 when every round passed, 77 when Xvfb or xdotool is
# missing (skipped), 1 otherwise.
set -u
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
# shellcheck source=xvfb_session.sh
source "$here/xvfb_session.sh"
xvfb_session report_window_end xdotool || exit 1
out=$work
# shellcheck source=play_driver.sh
source "$here/play_driver.sh"
play_folders "$work" "$program"
export SDL_AUDIODRIVER=dummy
unset KIVRA_CRASH_WINDOW_ANSWER
# Failures are counted, so that every round runs.
counted_checks

# A process that has ended, even one not yet reaped by its new parent, is not running.
running() {
  local state
  state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2> /dev/null)
  [ -n "$state" ] && [ "$state" != Z ]
}

# cpu_share PID: the share of a core (per cent) the process took over 10 s.
cpu_share() {
  local before after
  before=$(awk '{ print $14 + $15 }' "/proc/$1/stat" 2> /dev/null || echo 0)
  sleep 10
  after=$(awk '{ print $14 + $15 }' "/proc/$1/stat" 2> /dev/null || echo "$before")
  echo $(((after - before) * 100 / ($(getconf CLK_TCK) * 10)))
}

# shown_window CAPTION: $wid, the visible window of that caption within 120 s (a sanitizer build on
# a loaded machine); 1 when none shows.
shown_window() {
  wid=
  for _ in $(seq 600); do
    wid=$(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | head -n1)
    [ -n "$wid" ] && return 0
    sleep 0.2
  done
  return 1
}

# round HOW: display (the X server ends), term (SIGTERM) or hup (SIGHUP).
round() {
  local how=$1 status reporter
  rm -f "$user_data/crash.txt"
  if [ -z "$xvfb_pid" ] && ! xvfb_start; then
    fail "$how: no X server"
    return
  fi
  start_game_alone "$game_dir" ./kivra || { fail "$how: the game ended at its start"; return; }
  if ! shown_window Kivra; then
    fail "$how: the game's window did not show"
    kill "$game_pid"
    return
  fi
  kill -SEGV "$game_pid"
  wait "$game_pid" 2> /dev/null
  status=$?
  game_pid=
  [ "$status" = $((128 + 11)) ] || fail "$how: the game ended with status $status, not by its fault"
  shown_window "Fatal Error!" || { fail "$how: no Fatal Error! window"; tail -n 20 "$work/game.log"; return; }
  reporter=$(xdotool getwindowpid "$wid")
  # The player reads the report first: a reporter that waited on the dead connection did so
  # mostly after input.
  xdotool mousemove --window "$wid" 200 150 2> /dev/null
  xdotool key --window "$wid" End 2> /dev/null
  sleep 0.5
  case $how in
    display) xvfb_end_server ;;
    term) kill -TERM "$reporter" ;;
    hup) kill -HUP "$reporter" ;;
  esac
  for _ in $(seq 50); do
    running "$reporter" || break
    sleep 0.1
  done
  if running "$reporter"; then
    fail "$how: the reporter still runs 5 s later, at $(cpu_share "$reporter")% of a core over 10 s"
    kill -KILL "$reporter"
  else
    pass "$how: the reporter ended"
  fi
  if head -c 11 "$user_data/crash.txt" 2> /dev/null | grep -q '^Exception: '; then
    pass "$how: crash.txt holds the report"
  else
    fail "$how: no report in crash.txt"
  fi
}

for how in display display display display display term hup; do round "$how"; done
echo "$checks passed, $failures failed"
[ "$failures" = 0 ]
