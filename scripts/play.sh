#!/usr/bin/env bash
# Builds the game and starts it in a window. Options are passed to the game
# (see README.md), e.g. scripts/play.sh --window 1280x720.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
ensure_packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target defuse
exec build/defuse "$@"
