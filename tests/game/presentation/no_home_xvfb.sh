#!/usr/bin/env bash
# The real program started with an empty environment (env -i: no HOME and no XDG folder; only the
# display, and the dummy sound driver) under Xvfb with a window manager, from a copy of its folder
# that the player owns and could write, in a working directory of the player's, as two players:
#   home:    a user whose home the password database names: the settings and the score file go
#            there (~/.config/kivra/registry, ~/.local/share/kivra/KIVRA.SCO);
#   unknown: a user id that the password database does not know: the game tells on stderr and in
#            a box that nothing of the session is kept.
# For both, nothing is written into the program's folder or the working directory, and nothing
# anywhere else the player may write. Each start runs in a mount namespace of its own whose
# /etc/passwd is the test's, so the system's user database is never touched; the game is ended
# with SIGTERM, which saves as a quit does.
# Usage: no_home_xvfb.sh PROGRAM (with NO_HOME_SCREENSHOT=FILE, a screenshot of the box goes to FILE)
# Exit 0 when every check passed, 77 (skipped) when not root, when no mount namespace can be made,
# or when Xvfb, openbox or xdotool is missing; 1 otherwise.
set -u
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
# shellcheck source=../../../scripts/xvfb_session.sh
source "$here/../../../scripts/xvfb_session.sh"
[ "$(id -u)" = 0 ] || { echo "no_home: only root can start the game as other users; skipped"; exit 77; }
for tool in unshare setpriv; do
  command -v "$tool" > /dev/null || { echo "no_home: $tool is missing, skipped"; exit 77; }
done
unshare --mount true 2> /dev/null || { echo "no_home: no mount namespace can be made here; skipped"; exit 77; }
xvfb_session no_home xdotool import convert || exit 1
xvfb_window_manager no_home || exit 1
ignore_system_leaks
counted_checks
chmod 755 "$work"
known=54321 unknown=54322
printf 'player:x:%d:%d:Player:%s:/bin/sh\n' "$known" "$known" "$work/home" > "$work/passwd"
chmod 644 "$work/passwd" "$work/leaks.supp"

# The game's files (copies of the program, its data set and the sounds: the build folder may lie
# where the player cannot reach) in $work/game-NAME and an empty working directory $work/start-NAME,
# both the player's.
program_folder() {
  local folder=$work/game-$1
  mkdir -p "$folder" "$work/start-$1"
  cp "$program" "$folder/kivra"
  cp "$(dirname "$program")/KIVRA.DAT" "$folder/KIVRA.DAT"
  cp -r "$(dirname "$program")/waves" "$folder/waves"
  chown -hR "$2:$2" "$folder" "$work/start-$1"
}

# start_as NAME UID: the game as UID with nothing of this environment but the display.
start_as() {
  (cd "$work/start-$1" && exec unshare --mount --propagation private sh -c \
    'mount --bind "$0" /etc/passwd && exec "$@"' "$work/passwd" \
    setpriv --reuid="$2" --regid="$2" --clear-groups \
    env -i DISPLAY="$DISPLAY" SDL_AUDIODRIVER=dummy LSAN_OPTIONS="${LSAN_OPTIONS:-}" "$work/game-$1/kivra") \
    > "$work/$1.log" 2>&1 &
  game_pid=$!
}

# Visible top-level windows named "Kivra": the game's window, and a box of the game's.
kivra_windows() { timeout 10 xdotool search --onlyvisible --name '^Kivra$' 2> /dev/null | wc -l; }

# wait_until WHAT SECONDS TEST...: TEST holds within SECONDS.
wait_until() {
  local what=$1 seconds=$2
  shift 2
  for _ in $(seq $((seconds * 5))); do
    "$@" && return 0
    kill -0 "$game_pid" 2> /dev/null || break
    sleep 0.2
  done
  fail "$what (the game said: $(tail -n 5 "$work/$name.log"))"
  return 1
}
title_loaded() { timeout 20 import -window root "$work/now.png" 2> /dev/null && loading_bar_full "$work/now.png"; }
log_holds() { grep -qF -- "$1" "$work/$name.log"; }
windows_at_least() { [ "$(kivra_windows)" -ge "$1" ]; }

# end_game: SIGTERM, then the game ends by itself with status 0.
end_game() {
  local status
  kill -TERM "$game_pid"
  for _ in $(seq 150); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.2; done
  if kill -0 "$game_pid" 2> /dev/null; then
    fail "$name: the game did not end after SIGTERM"
    kill -KILL "$game_pid"
  fi
  wait "$game_pid"
  status=$?
  game_pid=
  [ "$status" = 0 ] && pass "$name: ended by SIGTERM with status 0" || fail "$name: ended with status $status"
}

# Nothing but what was put there in the program's folder, and nothing in the working directory or
# anywhere else the player may write but the home.
wrote_nowhere_else() {
  local uid=$1 written
  written=$(cd "$work/game-$name" && ls -A | grep -vxE 'kivra|KIVRA.DAT|waves')
  [ -z "$written" ] && pass "$name: nothing in the program's folder" || fail "$name: the program's folder got: $written"
  written=$(ls -A "$work/start-$name")
  [ -z "$written" ] && pass "$name: nothing in the working directory" || fail "$name: the working directory got: $written"
  written=$(find /tmp /var/tmp /dev/shm "$work" -xdev -user "$uid" -newer "$work/passwd" \
    -not -path "$work/home*" -not -path "$work/game-$name" -not -path "$work/game-$name/*" \
    -not -path "$work/start-$name" 2> /dev/null)
  [ -z "$written" ] && pass "$name: nothing elsewhere" || fail "$name: files written elsewhere: $written"
}

# --- A player whose home the password database names ------------------------------------------------
name=home
mkdir -p "$work/home"
chown "$known:$known" "$work/home"
program_folder "$name" "$known"
start_as "$name" "$known"
wait_until "$name: the game's window" 60 windows_at_least 1 && pass "$name: the game's window shows"
wait_until "$name: the settings in the home" 60 test -s "$work/home/.config/kivra/registry" &&
  pass "$name: the settings are in ~/.config/kivra"
# Once loaded (the title's bar full), the game saves its players when it ends.
wait_until "$name: the title loaded" 90 title_loaded && pass "$name: the title screen has loaded"
end_game
[ -s "$work/home/.local/share/kivra/KIVRA.SCO" ] && pass "$name: the score file is in ~/.local/share/kivra" ||
  fail "$name: no score file in ~/.local/share/kivra: $(cd "$work/home" && find . | tr '\n' ' ')"
log_holds "Nothing of this session is kept" && fail "$name: the game says that nothing is kept"
wrote_nowhere_else "$known"

# --- A user id that the password database does not know ---------------------------------------------
name=unknown
program_folder "$name" "$unknown"
start_as "$name" "$unknown"
wait_until "$name: the notice on stderr" 60 log_holds "Nothing of this session is kept" &&
  pass "$name: stderr says: $(grep -F 'Nothing of this session' "$work/$name.log" | head -n 1)"
# The notice's box over the game's window; Return closes it.
if wait_until "$name: the notice's box" 60 windows_at_least 2; then
  pass "$name: the notice is shown in a box"
  timeout 20 import -window root "$work/box.png" 2> /dev/null && [ -n "${NO_HOME_SCREENSHOT:-}" ] &&
    cp "$work/box.png" "$NO_HOME_SCREENSHOT"
  box=$(timeout 10 xdotool search --onlyvisible --name '^Kivra$' | tail -n 1)
  xdotool windowactivate --sync "$box" key Return 2> /dev/null || xdotool key Return
  wait_until "$name: the box closes on Return" 30 test "$(kivra_windows)" -le 1 && pass "$name: the box closes"
fi
[ "$(grep -cF 'Nothing of this session is kept' "$work/$name.log")" -le 1 ] || fail "$name: the notice is told more than once"
end_game
[ "$(grep -cF 'Nothing of this session is kept' "$work/$name.log")" -eq 1 ] && pass "$name: the notice is told once" ||
  fail "$name: the notice is told $(grep -cF 'Nothing of this session is kept' "$work/$name.log") times"
wrote_nowhere_else "$unknown"

echo "no_home: $checks checks passed, $failures failed"
[ "$failures" -eq 0 ]
