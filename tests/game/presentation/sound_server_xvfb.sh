#!/usr/bin/env bash
# The real program under Xvfb with a window manager, its sound on a user-mode PulseAudio server of
# its own whose null sink's monitor is recorded: the music loop sounds; the server is killed during
# the run: the game tells it once, on stderr and in a box (closed with Return), and plays on
# silently while its retries fail; a new server is started: the music sounds again within a few
# seconds, without a restart, as loud as before.
# Usage: sound_server_xvfb.sh PROGRAM. Exits 77 (skipped) when Xvfb, openbox, the X tools,
# pulseaudio or its tools are missing; the recorded levels are printed.
set -u
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
for tool in pulseaudio parecord pactl od awk; do
  command -v "$tool" > /dev/null || { echo "sound_server: $tool is missing, skipped"; exit 77; }
done
# shellcheck source=../../../scripts/xvfb_session.sh
. "$here/../../../scripts/xvfb_session.sh"
xvfb_session sound_server xdotool xprop || exit 1
xvfb_window_manager sound_server || exit 1
ignore_system_leaks
# The server's client library keeps requests of the connection that its killed server dropped.
printf 'leak:libpulse.so\n' >> "$work/leaks.supp"
counted_checks
# shellcheck source=../../../scripts/run_folders.sh
. "$here/../../../scripts/run_folders.sh"
run_folders "$work"
unset SDL_AUDIODRIVER

# The server's folders, socket and client settings, all in the work folder: parallel runs and the
# user's own server never meet it, and no client starts a server of its own when it is gone.
pulse=$work/pulse
mkdir -p "$pulse/home" "$pulse/run"
chmod 700 "$pulse" "$pulse/run"
printf 'autospawn = no\n' > "$pulse/client.conf"
export PULSE_SERVER="unix:$pulse/native" PULSE_CLIENTCONFIG="$pulse/client.conf" PULSE_COOKIE="$pulse/cookie"
server_pid=
record_pid=
stop_pulse() {
  [ -n "$record_pid" ] && kill "$record_pid" 2> /dev/null
  [ -n "$server_pid" ] && kill -9 "$server_pid" 2> /dev/null
}
trap 'stop_pulse; xvfb_session_end' EXIT

# start_server: a server with one null sink; as root it runs as the user does (it warns). Returns 1
# when it does not answer within 10 s.
start_server() {
  env -u DISPLAY HOME="$pulse/home" PULSE_RUNTIME_PATH="$pulse/run" PULSE_STATE_PATH="$pulse/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$pulse/no-bus" \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes --log-target=stderr \
    --log-level=error -L "module-null-sink sink_name=kivra_test rate=44100" \
    -L "module-native-protocol-unix socket=$pulse/native auth-anonymous=1" >> "$work/pulse.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do
    pactl info > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the sound server did not start:"
  cat "$work/pulse.log"
  return 1
}

# record NAME: records the sink's monitor, 8000 Hz mono, into $work/NAME.raw until the server ends.
record() {
  parecord --device=kivra_test.monitor --raw --format=s16le --rate=8000 --channels=1 --latency-msec=50 \
    "$work/$1.raw" 2>> "$work/pulse.log" &
  record_pid=$!
}

# levels NAME [FROM]: the loudness (RMS) of each quarter of a second of the recording NAME, one a
# line, from quarter FROM on (0 when not given).
levels() {
  tail -c +$((${2:-0} * 4000 + 1)) "$work/$1.raw" 2> /dev/null | od -An -v -t d2 -w4000 |
    awk 'NF == 2000 { s = 0; for (i = 1; i <= NF; i++) s += $i * $i; printf "%d\n", sqrt(s / NF) }'
}
loud=300
# first_loud NAME [FROM]: the first quarter (FROM or later) that begins a loud second, four loud
# quarters in a row; nothing when there is none.
first_loud() {
  levels "$1" "${2:-0}" |
    awk -v l=$loud -v from="${2:-0}" '$1 > l { if (++n == 4) { print from + NR - 4; exit } next } { n = 0 }'
}
# wait_loud NAME SECONDS [ACTION]: waits until the recording NAME holds a loud second, at most
# SECONDS, doing ACTION every half a second meanwhile; each look reads only the last few quarters.
wait_loud() {
  local from=0 quarters
  for _ in $(seq $(($2 * 2))); do
    [ -n "$(first_loud "$1" "$from")" ] && return 0
    kill -0 "$game_pid" 2> /dev/null || return 1
    quarters=$(($(stat -c %s "$work/$1.raw" 2> /dev/null || echo 0) / 4000))
    [ "$quarters" -gt 4 ] && from=$((quarters - 4))
    ${3:-true}
    sleep 0.5
  done
  return 1
}
# median NAME FROM: the median level of the quarters from FROM on.
median() { levels "$1" "$2" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] + 0 }'; }
show() { echo "$1 (RMS per quarter of a second): $(levels "$1" | tr '\n' ' ')"; }
# The title waits for a click; the music loop starts on the screens after it.
leave_title() { xdotool mousemove 760 585 click 1; }

# dialog_box: the id of the game's message box (a dialog window named "Kivra"), when one is shown.
dialog_box() {
  local id
  for id in $(timeout 5 xwininfo -root -tree 2> /dev/null | awk '$2 == "\"Kivra\":" {print $1}'); do
    timeout 5 xprop -id "$id" _NET_WM_WINDOW_TYPE 2> /dev/null | grep -q DIALOG && { echo "$id"; return 0; }
  done
  return 1
}
lost_lines() { grep -c 'The sound device was lost' "$work/game.log"; }
# The game's stream on the server (the recorder's is a source output, not a sink input).
game_stream() { pactl list short sink-inputs 2> /dev/null | grep -q .; }

start_server || exit 1
record before
start_game_alone "$(dirname "$program")" "./$(basename "$program")" || { echo "the game ended at its start"; exit 1; }
if wait_loud before 120 leave_title; then pass "the music loop sounds on the server"; else fail "no sound recorded"; fi
sleep 2
before=$(median before "$(first_loud before)")
show before

kill -9 "$server_pid"
wait "$server_pid" "$record_pid" 2> /dev/null
server_pid= record_pid=
killed=$(date +%s)
box=
for _ in $(seq 50); do
  box=$(dialog_box) && break
  sleep 0.2
done
if [ -n "$box" ]; then
  pass "the lost device is told in a box after $(($(date +%s) - killed)) s"
  xdotool key --window "$box" Return
  for _ in $(seq 50); do timeout 5 xprop -id "$box" WM_NAME > /dev/null 2>&1 || break; sleep 0.2; done
  timeout 5 xprop -id "$box" WM_NAME > /dev/null 2>&1 && fail "Return did not close the box"
else
  fail "no box told the lost device"
fi
# The retries fail while no server is there: they are not told again.
sleep 4
[ -z "$(dialog_box)" ] || fail "a second box was shown while the server was gone"
[ "$(lost_lines)" = 1 ] && pass "the loss is told once on stderr" || fail "the loss is told $(lost_lines) times on stderr"
kill -0 "$game_pid" 2> /dev/null || fail "the game ended without its server"

start_server || exit 1
returned=$(date +%s%N)
record after
for _ in $(seq 100); do game_stream && break; sleep 0.1; done
if game_stream; then
  pass "the game plays on the new server $((($(date +%s%N) - returned) / 1000000)) ms after its return"
else
  fail "the game did not come back to the new server within 10 s"
fi
if wait_loud after 15; then
  back=$(first_loud after)
  pass "the music sounds again from the recording's quarter $back (at $((back / 4)).$((back % 4 * 25)) s)"
  sleep 2
  again=$(median after "$back")
  [ "$again" -gt $((before / 2)) ] && pass "as loud as before ($again, $before before)" ||
    fail "quieter than before ($again, $before before)"
else
  fail "no sound within 15 s of the server's return"
fi
show after
grep -q 'and is open again: sound plays again' "$work/game.log" && pass "its return is told on stderr" ||
  fail "its return is not told on stderr"

kill -TERM "$game_pid"
for _ in $(seq 300); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.2; done
wait "$game_pid" 2> /dev/null
status=$?
game_pid=
[ "$status" = 0 ] && pass "the game ended at SIGTERM" || fail "the game ended with status $status"
grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error' "$work/game.log" && fail "a sanitizer report"
if [ "$failures" -gt 0 ]; then
  echo "the game said:"
  cat "$work/game.log"
  exit 1
fi
echo "all $checks checks passed"
