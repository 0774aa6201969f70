#!/usr/bin/env bash
# scripts/deps.sh on a machine with some packages missing: as root it
# installs them, as a user through sudo, and without sudo it names them and
# stops. dpkg-query, apt-get, sudo and id are stand-ins that record calls.
set -uo pipefail
deps="$(cd "$(dirname "$0")/../../scripts" && pwd)/deps.sh"
# Without its own folder every path below would be one of the machine's own
# ("$work/bin" is /bin): stop first.
work="$(mktemp -d)" && [ -n "$work" ] && [ -d "$work" ] || { echo "deps_test: cannot make a temporary folder" >&2; exit 1; }
trap 'rm -rf "$work"' EXIT
failures=0

make_bin() {  # make_bin yes|no|nodpkg: with sudo, without, without dpkg-query
    rm -rf "$work/bin"
    mkdir -p "$work/bin"
    for tool in bash sed grep dirname env cat; do ln -s "$(command -v "$tool")" "$work/bin/$tool"; done
    cat > "$work/bin/dpkg-query" <<'EOS'
#!/bin/bash
for p in $FAKE_INSTALLED; do [ "$p" = "${!#}" ] && { printf "install ok installed"; exit 0; }; done
exit 1
EOS
    printf '#!/bin/bash\necho "$FAKE_UID"\n' > "$work/bin/id"
    printf '#!/bin/bash\necho "apt-get $*" >> "$FAKE_LOG"\n[ "$1" != install ] || exit "${FAKE_APT_STATUS:-0}"\n' > "$work/bin/apt-get"
    [ "$1" = nodpkg ] && rm "$work/bin/dpkg-query"
    [ "$1" = yes ] && printf '#!/bin/bash\necho "sudo" >> "$FAKE_LOG"\nexec "$@"\n' > "$work/bin/sudo"
    chmod +x "$work/bin"/*
}

# run_case NAME UID WITH_SUDO INSTALLED APT_STATUS EXPECTED_STATUS EXPECTED_LOG EXPECTED_MESSAGE
run_case() {
    make_bin "$3"
    printf 'alpha\n# a comment\nbeta  \n\ngamma\n' > "$work/deps.txt"
    : > "$work/log"
    local out status
    out="$(PATH="$work/bin" FAKE_UID="$2" FAKE_INSTALLED="$4" FAKE_APT_STATUS="$5" FAKE_LOG="$work/log" \
        bash -c "source '$deps'; ensure_packages '$work/deps.txt'" 2>&1)"
    status=$?
    local log
    log="$(tr '\n' '|' < "$work/log")"
    if [ "$status" != "$6" ] || [ "$log" != "$7" ] || [[ "$out" != *"$8"* ]]; then
        echo "FAIL $1: status $status (want $6), calls '$log' (want '$7'), said: $out"
        failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}

run_case "all there" 0 no "alpha beta gamma" 0 0 "" ""
run_case "root installs" 0 no "beta" 0 0 \
    "apt-get update|apt-get install -y --no-install-recommends alpha gamma|" "installing the missing packages: alpha gamma"
run_case "a user through sudo" 1000 yes "alpha beta" 0 0 \
    "sudo|apt-get update|sudo|apt-get install -y --no-install-recommends gamma|" "gamma"
run_case "a user without sudo" 1000 no "alpha" 0 1 "" "missing packages: beta gamma"
run_case "install fails" 0 no "" 100 1 \
    "apt-get update|apt-get install -y --no-install-recommends alpha beta gamma|" "could not install: alpha beta gamma"
run_case "no dpkg" 0 nodpkg "" 0 0 "" "the build needs: alpha beta gamma"

[ "$failures" -eq 0 ]
