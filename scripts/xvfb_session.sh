# Sourced by the scripts that run the game in a real window under Xvfb.
# xvfb_session NAME TOOL...: exits with 77 (the test is then skipped) when Xvfb or one of the tools
# is missing; makes the scratch folder $work, starts an 800x600 Xvfb and exports its DISPLAY.
# Returns 1 when Xvfb did not start. On exit the game ($game_pid, when set) and Xvfb are ended and
# $work is removed.
xvfb_session() {
  local name=$1 tool
  shift
  for tool in Xvfb "$@"; do
    command -v "$tool" > /dev/null || { echo "$name: $tool is missing, skipped"; exit 77; }
  done
  work=$(mktemp -d)
  xvfb_pid=
  game_pid=
  trap xvfb_session_end EXIT
  # A screen of the game's own size: without a window manager, full screen is the window itself.
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  if [ ! -s "$work/display" ]; then
    echo "$name: Xvfb did not start"
    cat "$work/xvfb.log"
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"
}

xvfb_session_end() {
  [ -n "$game_pid" ] && kill "$game_pid" 2> /dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}

# The loading bar is only on the title screen; its right end turns green once the bar is full.
loading_bar_full() {
  local rgb r g b
  rgb=$(convert "$1" -format '%[fx:int(255*p{495,481}.r)] %[fx:int(255*p{495,481}.g)] %[fx:int(255*p{495,481}.b)]' info: 2> /dev/null) || return 1
  read -r r g b <<< "$rgb"
  [ "$g" -gt $((r + 40)) ] && [ "$g" -gt $((b + 30)) ]
}

# The game runs once per user, on any display: a second instance ends at once, without a word.
other_game_running() { command -v pgrep > /dev/null && pgrep -u "$(id -u)" -x kivra > /dev/null; }

# start_game_alone FOLDER PROGRAM: starts PROGRAM in FOLDER as $game_pid, its output appended to
# $work/game.log. When it ends within two seconds (another instance of the game ran for this user,
# as another developer's test may), it waits for the others to end, at most 150 s, and starts it
# again; returns 1 when the third start ends as early.
start_game_alone() {
  for _ in 1 2 3; do
    (cd "$1" && exec "$2") >> "$work/game.log" 2>&1 &
    game_pid=$!
    sleep 2
    kill -0 "$game_pid" 2> /dev/null && return 0
    wait "$game_pid" 2> /dev/null
    game_pid=
    other_game_running && echo "another instance of the game runs for this user: waiting for it to end"
    for _ in $(seq 150); do other_game_running || break; sleep 1; done
  done
  return 1
}
