# Sourced by the scripts that run the game in a real window under Xvfb.
# xvfb_session NAME TOOL...: exits with 77 (the test is then skipped) when Xvfb or one of the tools
# is missing; makes the scratch folder $work, starts an Xvfb screen of $screen_size (WIDTHxHEIGHT,
# 800x600 when unset) and exports its DISPLAY, and exports $work as XDG_RUNTIME_DIR, where the
# game keeps its single-instance lock: a copy of the game started by another session does not stop
# this one. Returns 1 when Xvfb did not start. On exit the game ($game_pid, when set) and Xvfb are
# ended and $work is removed.
xvfb_session() {
  local name=$1 tool
  shift
  for tool in Xvfb "$@"; do
    command -v "$tool" > /dev/null || { echo "$name: $tool is missing, skipped"; exit 77; }
  done
  work=$(mktemp -d)
  xvfb_pid=
  wm_pid=
  game_pid=
  trap xvfb_session_end EXIT
  export XDG_RUNTIME_DIR="$work"
  xvfb_start
}

# xvfb_start: starts a new Xvfb screen (after the session's first one has ended, if any) and
# exports its DISPLAY; returns 1 when Xvfb did not start.
xvfb_start() {
  # By default a screen of the game's own size: without a window manager, full screen is then the
  # window itself.
  # -displayfd: the first free display; servers started at the same moment each get one of their
  # own. -noreset: by default an X server resets itself when its last client leaves, and closes every
  # connection that arrives while it does. A test that ends one program and starts the next (or
  # runs a tool between them) would then see the display refuse it now and then, more often the
  # busier the machine.
  # The last server's number must not be read for this one's: its file goes first (the new server's
  # shell truncates it only once it runs, which may be after the wait below has looked).
  rm -f "$work/display"
  Xvfb -displayfd 3 -noreset -screen 0 "${screen_size:-800x600}x24" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ ! -s "$work/display" ]; then
    echo "xvfb_session: Xvfb did not start"
    cat "$work/xvfb.log"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
}

# xvfb_end_server: ends the X server as the end of a desktop session does (SIGTERM) and waits until
# it is gone.
xvfb_end_server() {
  kill -TERM "$xvfb_pid" 2> /dev/null
  wait "$xvfb_pid" 2> /dev/null
  xvfb_pid=
}

# counted_checks: defines fail and pass, which say what was checked and count it in $failures and
# $checks, for a script that runs every check rather than ending at its first failure.
counted_checks() {
  failures=0
  checks=0
  fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
  }
  pass() {
    echo "ok: $*"
    checks=$((checks + 1))
  }
}

# xvfb_window_manager NAME: starts a window manager (openbox) on the session's screen and returns
# once it manages windows, so that windows get frames and are placed as on a desktop. Exits with 77
# (skipped) when openbox or xprop is missing; returns 1 when it did not start. Ended with the session.
xvfb_window_manager() {
  local tool
  for tool in openbox xprop; do
    command -v "$tool" > /dev/null || { echo "$1: $tool is missing, skipped"; exit 77; }
  done
  # Its cache and settings in the session's folder, not the home of whoever runs the tests.
  XDG_CACHE_HOME="$work/wm-cache" XDG_CONFIG_HOME="$work/wm-config" openbox --sm-disable > "$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do
    # A window manager names its check window on the root window once it runs.
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q 'window id' && return 0
    kill -0 "$wm_pid" 2> /dev/null || break
    sleep 0.1
  done
  echo "$1: the window manager did not start"
  cat "$work/wm.log"
  return 1
}

xvfb_session_end() {
  [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}

# letterbox WIDTH HEIGHT: sets $picture (LEFT TOP WIDTH HEIGHT) to where the game's 800x600 picture
# stands on a full screen of that size: scaled to fit with its aspect kept, centred.
letterbox() {
  picture=$(awk -v w="$1" -v h="$2" 'BEGIN {
    s = w / 800 < h / 600 ? w / 800 : h / 600
    pw = int(800 * s + 0.5); ph = int(600 * s + 0.5)
    if (pw > w) pw = w
    if (ph > h) ph = h
    printf "%d %d %d %d", int((w - pw) / 2), int((h - ph) / 2), pw, ph
  }')
}

# loading_bar_full SHOT: the loading bar is only on the title screen; its right end turns green once
# the bar is full. Looked for in the picture at $picture, the screen's top-left 800x600 when unset.
loading_bar_full() {
  local left top width height x y rgb r g b
  read -r left top width height <<< "${picture:-0 0 800 600}"
  x=$((left + 495 * width / 800))
  y=$((top + 481 * height / 600))
  rgb=$(timeout 20 convert "$1" -format "%[fx:int(255*p{$x,$y}.r)] %[fx:int(255*p{$x,$y}.g)] %[fx:int(255*p{$x,$y}.b)]" info: 2> /dev/null) || return 1
  read -r r g b <<< "$rgb"
  [ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 30)) ]
}

# start_game_alone FOLDER PROGRAM: starts PROGRAM in FOLDER as $game_pid, its output appended to
# $work/game.log; returns 1 when it ended within two seconds (its status and the log's end on
# stderr). The session's own runtime folder holds
# the single-instance lock, so no other copy of the game (another test's, the player's) stops it.
# SIGHUP reaches the program as it reaches one started from a terminal, also when the test itself
# runs under nohup (which the program would otherwise inherit and keep: it leaves an ignored SIGHUP
# ignored).
start_game_alone() {
  (cd "$1" && exec env --default-signal=HUP "$2") >> "$work/game.log" 2>&1 &
  game_pid=$!
  sleep 2
  kill -0 "$game_pid" 2> /dev/null && return 0
  wait "$game_pid" 2> /dev/null
  echo "the game ended at its start with status $?; its last words:" >&2
  tail -n 15 "$work/game.log" >&2
  game_pid=
  return 1
}

# In a sanitizer build the leak check runs when a program ends: the system's D-Bus library (which
# SDL opens under X) keeps a buffer of its own to the end, which is not the program's to free.
ignore_system_leaks() {
  printf 'leak:libdbus-1.so\n' > "$work/leaks.supp"
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/leaks.supp:print_suppressions=0"
}

# window_place ID: prints where window ID stands as "X,Y WIDTHxHEIGHT frame FX,FY": its client
# area's top-left corner on the screen and its size, and its frame's top-left corner (the client's
# less the decoration the window manager tells in _NET_FRAME_EXTENTS; the client's without one).
window_place() {
  local info extents left=0 right top=0 bottom
  info=$(xwininfo -id "$1" 2> /dev/null) || return 1
  [[ "$info" =~ Absolute\ upper-left\ X:\ *(-?[0-9]+).*Absolute\ upper-left\ Y:\ *(-?[0-9]+).*Width:\ *([0-9]+).*Height:\ *([0-9]+) ]] ||
    return 1
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2> /dev/null)
  # shellcheck disable=SC2034
  [[ "$extents" == *=* ]] && IFS=', ' read -r left right top bottom <<< "${extents#*= }"
  echo "${BASH_REMATCH[1]},${BASH_REMATCH[2]} ${BASH_REMATCH[3]}x${BASH_REMATCH[4]}" \
    "frame $((BASH_REMATCH[1] - left)),$((BASH_REMATCH[2] - top))"
}

# settled_place PID: prints the window_place of PID's visible window once it has stayed the same
# window in the same place for half a second; fails when PID shows no window that settles within
# 30 s.
settled_place() {
  local id last='' now
  for _ in $(seq 60); do
    id=$(timeout 10 xdotool search --onlyvisible --pid "$1" 2> /dev/null | head -n1)
    now=${id:+$id $(window_place "$id")}
    [ -n "$id" ] && [ "$now" = "$last" ] && { echo "${now#* }"; return 0; }
    last=$now
    sleep 0.5
  done
  # What was seen, for the failure's report.
  {
    echo "settled_place: no settled window of $1 in 30 s; last seen: ${last:-no visible window}"
    if kill -0 "$1" 2> /dev/null; then echo "settled_place: $1 is running"; else echo "settled_place: $1 has ended"; fi
    echo "settled_place: its windows, visible or not: $(timeout 10 xdotool search --pid "$1" 2> /dev/null | tr '\n' ' ')"
  } >&2
  return 1
}
