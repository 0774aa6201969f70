#!/usr/bin/env bash
# Builds the web site and runs the browser test: the game played in headless
# Chromium, by touch on a phone's screen and by mouse in a window, its moves
# first checked in the headless runner and its frames against the desktop
# window's.
# Usage: scripts/web-test.sh [build-dir]   (default build-web; the site is
# build-dir/site). DEFUSE_CHROMIUM names another Chromium, DEFUSE_HEADLESS
# another headless runner, DEFUSE_DESKTOP another desktop game.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
web="${1:-build-web}"
case "$web" in /*) ;; *) web="$PWD/$web" ;; esac

[ -n "${DEFUSE_CHROMIUM:-}" ] || ensure_commands chromium:chromium
ensure_commands node:nodejs npm:npm
if [ -z "${DEFUSE_HEADLESS:-}" ] || [ -z "${DEFUSE_DESKTOP:-}" ]; then
    ensure_packages
    # The build's own configuration stays as it is where there is one.
    [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    targets=()
    [ -n "${DEFUSE_HEADLESS:-}" ] || targets+=(defuse-headless)
    # A build without the desktop game has no frames to hold the page's to.
    if [ -z "${DEFUSE_DESKTOP:-}" ] && ! grep -q '^DEFUSE_BUILD_DESKTOP:BOOL=OFF' build/CMakeCache.txt; then
        targets+=(defuse)
    fi
    [ ${#targets[@]} -eq 0 ] || cmake --build build -j"$(nproc)" --target "${targets[@]}"
fi
scripts/web.sh "$web" --no-serve

cd tests/web
# Installed from the lockfile, again whenever the lockfile is newer.
[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund
DEFUSE_SITE="$web/site" npm test
