#!/usr/bin/env bash
# Builds everything and runs every test: the native suite, then the browser
# test (scripts/web-test.sh) on the site built beside it, with this build's
# headless runner and desktop game.
# Usage: scripts/test.sh [--native] [build-dir] [extra cmake options...]
#   --native  the native suite alone, without the site and the browser
set -euo pipefail
cd "$(dirname "$0")/.."
browser=1
if [ "${1:-}" = "--native" ]; then
    browser=0
    shift
fi
source scripts/deps.sh
ensure_packages
build="${1:-build}"
shift || true
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDEFUSE_WERROR=ON "$@"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
[ "$browser" -eq 1 ] || exit 0

case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
export DEFUSE_HEADLESS="$build/defuse-headless"
# A build without the desktop game has no frames to hold the page's to.
if [ -x "$build/defuse" ]; then export DEFUSE_DESKTOP="$build/defuse"; fi
scripts/web-test.sh "$build-web"
