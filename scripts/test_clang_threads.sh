#!/usr/bin/env bash
# The test command's second build, into build-tsan/: every source with clang (the compiler of the
# fuzz harnesses, scripts/fuzz.sh), warnings as errors, under ThreadSanitizer and
# UndefinedBehaviorSanitizer; then the tests that run threads beside the main thread, and every
# fuzz harness over its corpus (clang checks for more undefined behaviour than gcc). A data race, a
# lock-order inversion or undefined behaviour fails its test. One build serves both clang's compile
# check and the threads' check. The data set is not made here (no test run here reads it).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# The tests that start threads (the loading and cursor threads, the mixer's audio thread, HTTP
# workers, the crash report's upload, worker threads of the tests themselves): each is named here,
# or its whole suite where every test of it starts one.
tests=(
  'ProcessTest\.ThreadsRunTheStartHookAndTakePriorities'
  'FaultHookDeathTest\.UncaughtExceptionOnAThreadReachesTheFilter'
  'SdlDeviceTest\.OpensUnderTheDummyDriverAndFailsWithoutADriver'
  'CriticalSectionTest\..*'
  'PackFileTest\.TwoThreadsReadOneArchiveAtOnce'
  'CursorTest\.MovesFromAnotherThreadDuringPresents'
  'ManagerTest\.LoadingThreadPublishesWhileTheMainThreadPlays'
  'DiskCaptureTest\.PlayedSoundIdIsWrittenToTheCaptureFile'
  'HTTPTransferLoopback\..*'
  'HTTPTransferRecording\.RecordsEachChangedResultOnce'
  'CrashDialogue\..*'
  'CrashHandlerDeathTest\.(UncaughtExceptionOnAWorkerGivesTheUnknownForm|ACrashWhileAnotherThreadHoldsStderrIsReported)'
  'RendererTest\.TexturesDroppedOnAnotherThreadAreFreedOnTheMainThread'
  'AppHostsTest\.CrashHostWritesTheRunningRecordingAsFinishingItWouldSaveIt'
  'AppTest\.RunLoopsUntilTheExitRequestThenReportsAndSaves'
  'DemoDialogTest\..*'
  'DemoPlaybackTest\..*'
  'SchedulerTest\.LoadingRunsOnItsOwnThreadAndHandsOverOnTheMainThread'
  'ServicesTest\.ImagesComeAndGoWhileTheDisplayIsInitialisedAgain'
  'StartupTest\.DeletingWaitsForTheLoadingThreadBeforeAnyPartGoes'
  'Fuzz\..*'
)
# Left out:
#   CrashHandlerDeathTest.AFaultWhileReportingEndsAtOnce and
#   FaultHookDeathTest.AFaultOnAnotherThreadWaitsForTheReport, for a limit of the sanitizer: a
#   fault inside the fault handler is taken by the sanitizer's own handler of the nested signal,
#   which ends the process in its place (by SIGSEGV, without the handler's words);
#   Fuzz.saved_game and Fuzz.plane_generator, which read the data set, not made here (the build of
#   everything replays them).
left_out='^Fuzz\.(saved_game|plane_generator)$'

# Line tables only (-g1): the reports keep their files and lines.
cmake -S . -B build-tsan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DKIVRA_SANITIZE_THREAD=ON -DKIVRA_WERROR=ON -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 > /dev/null
cmake --build build-tsan --parallel "$jobs"

export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1" UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
selected=$(IFS='|'; echo "^(${tests[*]})\$")
ctest --test-dir build-tsan -R "$selected" -E "$left_out" --output-on-failure --parallel "$jobs"
