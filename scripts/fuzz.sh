#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang into build-fuzz/ and runs each (or the ones named) for
# a while, several side by side. Each run works on a copy of its seed corpus; what it finds is kept
# in build-fuzz/findings/<name>/, never in the source tree.
#
#   bash scripts/fuzz.sh [-t SECONDS] [-j JOBS] [HARNESS...]
#
#   -t SECONDS  time per harness (default 60)
#   -j JOBS     harnesses run at once (default: the number of cores)
#
# A run goes on after a crash, a timeout or running out of memory (libFuzzer's fork mode), so one
# finding does not end it; every finding is one file in the findings folder. Once fixed, copy the
# file into fuzz/<name>/corpus/ so that the test command replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
jobs=$(nproc)
while getopts "t:j:h" option; do
  case $option in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

bash scripts/deps.sh fuzzing
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKIVRA_FUZZ=ON \
      -DKIVRA_TESTS=OFF -DKIVRA_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for folder in fuzz/*/; do
    [ -f "$folder/CMakeLists.txt" ] && harnesses+=("$(basename "$folder")")
  done
fi
for name in "${harnesses[@]}"; do
  if [ ! -f "fuzz/$name/CMakeLists.txt" ]; then
    echo "No harness named '$name' (fuzz/$name/)" >&2
    exit 2
  fi
done
targets=()
for name in "${harnesses[@]}"; do targets+=("fuzz_$name"); done
cmake --build build-fuzz --parallel "$jobs" --target "${targets[@]}" > build-fuzz/build.log ||
  { tail -40 build-fuzz/build.log >&2; exit 1; }

root=$PWD/build-fuzz
mkdir -p "$root/findings" "$root/logs" "$root/corpus"

# One harness: a fresh copy of its corpus, the run, and its line of the summary.
run_one() {
  local name=$1
  local corpus=$root/corpus/$name findings=$root/findings/$name log=$root/logs/$name.log
  rm -rf "$corpus"
  mkdir -p "$corpus" "$findings"
  cp -r "fuzz/$name/corpus/." "$corpus/"
  local started=$root/logs/$name.started
  touch "$started"
  # The harnesses' work folders go in a scratch folder of the run, in memory where there is such a
  # file system: a harness that writes files for every input would otherwise wait on the disk. A
  # child that crashed leaves its folder there; the scratch folder goes at the end.
  local scratch
  scratch=$(mktemp -d /dev/shm/kivra-fuzz-XXXXXX 2>/dev/null || mktemp -d)
  (cd "$findings" && TMPDIR=$scratch ASAN_OPTIONS=detect_leaks=1 "$root/fuzz/$name/fuzz_$name" \
     -max_total_time="$seconds" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
     -timeout=5 -rss_limit_mb=1024 -artifact_prefix="$findings/" "$corpus" > "$log" 2>&1) || true
  local runs found kinds
  runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  local new=()
  mapfile -t new < <(find "$findings" -type f -newer "$started")
  found=${#new[@]}
  # Distinct faults: undefined behaviour by source location, the other reports by kind. A report
  # stays in the log of the child process that made it, so each new finding is run once again.
  kinds=$(for input in "${new[@]}"; do
            (cd "$findings" && TMPDIR=$scratch ASAN_OPTIONS=detect_leaks=1 "$root/fuzz/$name/fuzz_$name" \
               -timeout=5 -rss_limit_mb=1024 "$input" 2>&1) |
              grep -oE '[^ ]+:[0-9]+:[0-9]+: runtime error|ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer): [a-z-]+' |
              head -1
          done | sort -u | wc -l)
  rm -rf "$scratch"
  printf '%-16s runs %10s  findings %5d (%d distinct)  %s\n' "$name" "${runs:-0}" "$found" "$kinds" \
    "$([ "$found" -gt 0 ] && echo "in build-fuzz/findings/$name/" || echo "")"
}
export -f run_one
export root seconds

echo "Fuzzing ${#harnesses[@]} harnesses for ${seconds}s each, $jobs at a time (logs in build-fuzz/logs/)"
printf '%s\n' "${harnesses[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
