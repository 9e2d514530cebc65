#!/usr/bin/env bash
# The real program started as a player may start it: from another folder, through a link in a bin
# folder, and with its data set missing or damaged (then it must say which folders it tried, and
# end with a non-zero status). Headless: the dummy video and audio drivers.
# Usage: start_folders_test.sh PROGRAM
set -u
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# A settings store, data folder and instance lock of its own.
# shellcheck source=../../../scripts/run_folders.sh
. "$(dirname "$0")/../../../scripts/run_folders.sh"
run_folders "$work"
export XDG_RUNTIME_DIR="$work"
failures=0

fail() {
  echo "start_folders: $*"
  failures=$((failures + 1))
}

# keeps_running NAME FOLDER COMMAND: the game, started in FOLDER, still runs after 4 s (it found its
# data set); it is then ended.
keeps_running() {
  local name=$1 folder=$2 command=$3 pid
  (cd "$folder" && exec "$command") > "$work/$name.log" 2>&1 &
  pid=$!
  sleep 4
  if kill -0 "$pid" 2> /dev/null; then
    kill -KILL "$pid" 2> /dev/null
    wait "$pid" 2> /dev/null
    echo "start_folders: $name: runs"
  else
    wait "$pid"
    fail "$name: ended at its start with status $?: $(cat "$work/$name.log")"
  fi
}

# refuses NAME FOLDER COMMAND TEXT...: the game, started in FOLDER, ends within 20 s with a non-zero
# status, and its stderr holds every TEXT.
refuses() {
  local name=$1 folder=$2 command=$3 status text
  shift 3
  (cd "$folder" && timeout 20 "$command") > "$work/$name.log" 2>&1
  status=$?
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
    fail "$name: status $status, not a refusal"
  fi
  for text in "$@"; do
    grep -qF -- "$text" "$work/$name.log" || fail "$name: stderr lacks \"$text\": $(cat "$work/$name.log")"
  done
  [ "$failures" -eq 0 ] && echo "start_folders: $name: refused with status $status"
}

mkdir -p "$work/elsewhere" "$work/bin"
keeps_running "another folder" "$work/elsewhere" "$program"
ln -s "$program" "$work/bin/kivra"
keeps_running "a link in a bin folder" "$work/elsewhere" "$work/bin/kivra"

# A copy of the program with no data set beside it, started from an empty folder.
mkdir -p "$work/install"
cp "$program" "$work/install/kivra"
refuses "no data set" "$work/elsewhere" "$work/install/kivra" \
  "KIVRA.DAT could not be loaded" "$work/elsewhere: not there" "$work/install: not there"
# The same with a data set cut short beside the program.
head -c 300 "$(dirname "$program")/KIVRA.DAT" > "$work/install/KIVRA.DAT"
refuses "a damaged data set" "$work/elsewhere" "$work/install/kivra" \
  "KIVRA.DAT could not be loaded" "$work/install: KIVRA.DAT is damaged"

[ "$failures" -eq 0 ]
