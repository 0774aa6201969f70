#!/usr/bin/env bash
# Builds the web site and runs the browser test: the game played in headless
# Chromium, by touch on a phone's screen and by mouse in a window, its moves
# first checked in the headless runner.
# Usage: scripts/web-test.sh [build-dir]   (default build-web; the site is
# build-dir/site). DEFUSE_CHROMIUM names another Chromium, DEFUSE_HEADLESS
# another headless runner.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
web="${1:-build-web}"
case "$web" in /*) ;; *) web="$PWD/$web" ;; esac

[ -n "${DEFUSE_CHROMIUM:-}" ] || ensure_commands chromium:chromium
ensure_commands node:nodejs npm:npm
if [ -z "${DEFUSE_HEADLESS:-}" ]; then
    ensure_packages
    # The build's own configuration stays as it is where there is one.
    [ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build -j"$(nproc)" --target defuse-headless
fi
scripts/web.sh "$web" --no-serve

cd tests/web
# Installed from the lockfile, again whenever the lockfile is newer.
[ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund
DEFUSE_SITE="$web/site" npm test
