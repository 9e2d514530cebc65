#!/usr/bin/env bash
# The wait for messages on a real X server: runs the MessageWaitOnX tests of the platform's test
# program under Xvfb, where another client (xdotool) moves the pointer.
# Usage: message_wait_xvfb.sh TEST_PROGRAM. Exit 77 (skipped) when Xvfb or xdotool is missing.
set -u
program=$(realpath "$1")
# shellcheck source=../../../scripts/xvfb_session.sh
. "$(dirname "$0")/../../../scripts/xvfb_session.sh"
xvfb_session message_wait xdotool || { echo "message_wait: no X server"; exit 1; }
ignore_system_leaks
KIVRA_X11_WAIT_TEST=1 "$program" --gtest_filter='MessageWaitOnX.*'
