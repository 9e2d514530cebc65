#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; then
# runs the tests of threads in a build of the test programs that run threads, with clang under
# ThreadSanitizer, which is compiled while the first build's tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh testing benchmarking
# Line tables only (-g1): the sanitizers' reports keep their files and lines, and the build is
# quicker than with full debug information.
# The benchmarks are built too, so that they keep building (ctest does not run them).
# Built by Ninja, which spends less of its own time on a build than make; a build folder made
# before keeps the build tool it was made with.
generator=()
[ -f build-test/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build-test "${generator[@]}" -DCMAKE_BUILD_TYPE=Debug -DKIVRA_SANITIZE=ON -DKIVRA_WERROR=ON -DKIVRA_BENCH=ON \
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
cmake --build build-test --parallel "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The real-window tests leave the cores idle part of the time, waiting on their X servers and on
# the game: the thread build, at the lowest priority, compiles in that time.
mkdir -p build-tsan
nice -n 19 bash scripts/test_clang_threads.sh build > build-tsan/build.log 2>&1 &
thread_build=$!
suite=0
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)" || suite=$?
if ! wait "$thread_build"; then
  cat build-tsan/build.log
  echo "test.sh: the thread build failed (its output is above)" >&2
  exit 1
fi
[ "$suite" = 0 ] || exit "$suite"
bash scripts/test_clang_threads.sh run
