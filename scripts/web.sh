#!/usr/bin/env bash
# Builds the game for a web page and serves the site.
# Usage: scripts/web.sh [build-dir] [--port N] [--host ADDRESS] [--no-serve]
#   build-dir     where to build (default build-web); the site is build-dir/site
#   --port N      serve on port N (default 8080)
#   --host ADDR   the address to serve on (default 127.0.0.1, this machine
#                 only; 0.0.0.0 serves every network the machine is on)
#   --no-serve    only build
# The packages scripts/web-deps.txt lists are installed when missing, as
# scripts/test.sh does with scripts/deps.txt.
set -euo pipefail
cd "$(dirname "$0")/.."

# The comment above, as the usage text: on standard output when asked for,
# else on standard error, with status 2.
usage() {
    if [ "${1:-2}" -eq 0 ]; then
        sed -n '2,10s/^# \{0,1\}//p' "$0"
        exit 0
    fi
    sed -n '2,10s/^# \{0,1\}//p' "$0" >&2
    exit 2
}

build=build-web
port=8080
host=127.0.0.1
serve=1
build_given=0
while [ $# -gt 0 ]; do
    case "$1" in
        --port)
            [ $# -ge 2 ] || usage
            port="$2"
            shift 2
            ;;
        --port=*)
            port="${1#--port=}"
            shift
            ;;
        --host)
            [ $# -ge 2 ] || usage
            host="$2"
            shift 2
            ;;
        --host=*)
            host="${1#--host=}"
            shift
            ;;
        --no-serve)
            serve=0
            shift
            ;;
        -h | --help)
            usage 0
            ;;
        -*)
            echo "web.sh: unknown option $1" >&2
            usage
            ;;
        *)
            [ "$build_given" -eq 0 ] || usage
            build="$1"
            build_given=1
            shift
            ;;
    esac
done
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
    echo "web.sh: --port takes a number from 1 to 65535, not \"$port\"" >&2
    exit 2
fi
[ -n "$host" ] || usage

source scripts/deps.sh
ensure_packages scripts/web-deps.txt

# Debian's emscripten runs on node with the node packages Debian installs
# (its acorn among them) found there.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The smallest code is as fast here: a frame's work is a fraction of a
# millisecond, and a phone downloads every byte.
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=MinSizeRel -DDEFUSE_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
site="$build/site"
echo "web.sh: the site is in $site" >&2
[ "$serve" -eq 1 ] || exit 0

echo "web.sh: serving $site at http://$host:$port/ (Ctrl+C stops)" >&2
if [ "$host" != 127.0.0.1 ] && [ "$host" != localhost ] && [ "$host" != ::1 ]; then
    echo "web.sh: every machine that can reach $host on port $port can load the game" >&2
fi
exec python3 -m http.server "$port" --bind "$host" --directory "$site"
