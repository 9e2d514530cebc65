#!/usr/bin/env bash
# Builds the game (release) and runs it from its own folder, beside its data set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKIVRA_TESTS=OFF
cmake --build build --parallel "$(nproc)"
cd build && exec ./kivra "$@"
