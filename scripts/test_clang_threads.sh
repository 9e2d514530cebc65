#!/usr/bin/env bash
# The test command's second build, into build-tsan/: with clang (the compiler of the fuzz harnesses,
# scripts/fuzz.sh), warnings as errors, under ThreadSanitizer. It builds only the test programs that
# run threads beside the main thread, and with them every library the game is made of, so that a
# library source clang rejects fails the command; then it runs the tests that start threads: a data
# race or a lock-order inversion fails its test. The data set is not made here.
# Usage: test_clang_threads.sh [build|run]: only the build, or only the tests of a build made
# before; both when neither is given.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
step=${1:-all}
case $step in
  all | build | run) ;;
  *) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
esac

# Each test program that starts threads (the loading and cursor threads, the mixer's thread, HTTP
# workers, the crash report's upload and the fault handler's wait, the image loader's workers,
# threads of the tests themselves), then its tests that do.
programs=(
  test_platform_win 'ProcessTest\.ThreadsRunTheStartHookAndTakePriorities|MessageWait\.OnTheXConnectionUnderXvfb|FaultHookDeathTest\.UncaughtExceptionOnAThreadReachesTheFilter|BoxQuitWatchTest\.QuitSignalEndsOnlyTheChildrenOfTheBoxOnItsThread|BoxGroupQuitWatchTest\..*'
  test_framework_util 'CriticalSectionTest\..*'
  test_framework_pack 'PackFileTest\.TwoThreadsReadOneArchiveAtOnce'
  test_framework_display 'CursorTest\.MovesFromAnotherThreadDuringPresents'
  test_framework_audio 'ManagerTest\.LoadingThreadPublishesWhileTheMainThreadPlays|DiskCaptureTest\.PlayedSoundIdIsWrittenToTheCaptureFile'
  test_framework_http 'HTTPTransferLoopback\..*|HTTPTransferRecording\.RecordsEachChangedResultOnce'
  test_framework_crash 'CrashDialogue\..*'
  test_framework_d3d 'RendererTest\.TexturesDroppedOnAnotherThreadAreFreedOnTheMainThread'
  test_framework_app 'AppHostsTest\.CrashHostWritesTheRunningRecordingAsFinishingItWouldSaveIt|AppTest\.RunLoopsUntilTheExitRequestThenReportsAndSaves|DemoDialogTest\..*|DemoPlaybackTest\..*|SchedulerTest\.LoadingRunsOnItsOwnThreadAndHandsOverOnTheMainThread|ServicesTest\.ImagesComeAndGoWhileTheDisplayIsInitialisedAgain|StartupTest\.DeletingWaitsForTheLoadingThreadBeforeAnyPartGoes'
  test_game_presentation 'OrderedImageLoaderTest\..*|ScreensTest\.(NoticesForThePlayerAreShownInABoxAtTheNextUpdate|InputRoutingTable|MissingImageAndFontTexts|NoSoundLoadedIsToldOnceNamingTheFolder)'
)
# Left out, each for a limit of this build rather than a fault of the program:
#   CrashHandlerDeathTest.UncaughtExceptionOnAWorkerGivesTheUnknownForm and
#   CrashHandlerDeathTest.ACrashWhileAnotherThreadHoldsStderrIsReported: the sanitizer's handling
#   of clone fails its own check when the crash handler starts the reporter (a clone with
#   CLONE_VM | CLONE_VFORK and every signal blocked) and ends the process in its place;
#   FaultHookDeathTest.AFaultOnAnotherThreadWaitsForTheReport: its filter starts a thread inside
#   the signal handler, which the sanitizer reports as a call unsafe in a signal, and the fault on
#   that thread is taken by the sanitizer's own handler of the nested signal, which ends the process
#   in its place (by SIGSEGV, without the handler's words);
#   the tests of the game's own loading (AltEnterTest, GameAppTest, the playing screen's and the
#   replays' tests): they read the data set, which this build does not make; the build of
#   everything runs them.
targets=()
selected=()
for ((i = 0; i < ${#programs[@]}; i += 2)); do
  targets+=("${programs[i]}")
  selected+=("${programs[i + 1]}")
done

# Line tables only (-g1): the reports keep their files and lines. Each test runs alone, so that the
# tests picked above are CTest tests.
if [ "$step" != run ]; then
  generator=()
  [ -f build-tsan/CMakeCache.txt ] || generator=(-G Ninja)
  cmake -S . -B build-tsan "${generator[@]}" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DKIVRA_SANITIZE_THREAD=ON -DKIVRA_WERROR=ON -DCMAKE_C_FLAGS_DEBUG=-g1 \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DKIVRA_TEST_PER_SUITE=OFF > /dev/null
  cmake --build build-tsan --parallel "$jobs" --target "${targets[@]}"
fi
[ "$step" != build ] || exit 0

export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1"
pattern=$(IFS='|'; echo "^(${selected[*]})\$")
ctest --test-dir build-tsan -R "$pattern" --output-on-failure --parallel "$jobs"
