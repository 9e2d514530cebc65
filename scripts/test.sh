#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; then
# builds the test programs that run threads again with clang under ThreadSanitizer and runs the
# tests of threads there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh testing benchmarking
# Line tables only (-g1): the sanitizers' reports keep their files and lines, and the build is
# quicker than with full debug information.
# The benchmarks are built too, so that they keep building (ctest does not run them).
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DKIVRA_SANITIZE=ON -DKIVRA_WERROR=ON -DKIVRA_BENCH=ON \
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
cmake --build build-test --parallel "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir build-test --output-on-failure --parallel "$(nproc)"
bash scripts/test_clang_threads.sh
