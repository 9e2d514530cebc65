#!/usr/bin/env bash
# Crashes the real program RUNS times under Xvfb with fault signals to random threads at random
# moments (crash_signal_driver) and checks that each crash is reported.
# Usage: crash_smoke.sh PROGRAM DRIVER RUNS SEED: run i draws its choices from the seed SEED + i (each
# run's line names it), so rerunning repeats them. Exit 0 when every run was reported, 77 when Xvfb
# is missing (the test is then skipped), 1 otherwise.
set -u
program=$(realpath "$1")
driver=$(realpath "$2")
runs=$3
seed=$4
# shellcheck source=xvfb_session.sh
source "$(dirname "$(realpath "$0")")/xvfb_session.sh"
xvfb_session crash_smoke || exit 1
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
ignore_system_leaks
"$driver" "$program" "$runs" "$seed"
