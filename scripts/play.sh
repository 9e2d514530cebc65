#!/usr/bin/env bash
# Builds the game (release) and runs it from its own folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKIVRA_TESTS=OFF
cmake --build build --parallel "$(nproc)"
if [ -x build/kivra ]; then
  cd build && exec ./kivra "$@"
else
  echo "Built every library and tool into build/; the game program itself is not built yet."
fi
