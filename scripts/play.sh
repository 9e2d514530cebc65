#!/usr/bin/env bash
# Installs what playing needs, builds the game (release), its data set and its help file, and runs it
# from its own folder, beside its data set. Nothing else is built: no tests, no benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh playing
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKIVRA_TESTS=OFF -DKIVRA_BENCH=OFF
cmake --build build --parallel "$(nproc)" --target kivra kivra_data
cd build && exec ./kivra "$@"
