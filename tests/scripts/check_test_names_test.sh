#!/usr/bin/env bash
# The test-name check on made-up builds: readable names that agree pass;
# bytes, an address, gtest's suffix, a bare index, a program that prints a
# parameter as bytes, and two builds that list different names each fail,
# naming what they found.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_test_names.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A build folder whose ctest lists the given names, each run by a program
# that lists its tests as the second argument says.
make_build() {
  local dir="$work/$1" listing="$2"
  shift 2
  mkdir -p "$dir"
  printf '#!/bin/sh\nprintf "%%s\\n" "Suite." "  %s"\n' "$listing" >"$dir/program"
  chmod +x "$dir/program"
  : >"$dir/CTestTestfile.cmake"
  for name in "$@"; do
    printf 'add_test([=[%s]=] "%s" "--gtest_filter=Suite.*")\n' "$name" "$dir/program" >>"$dir/CTestTestfile.cmake"
  done
}

# expect STATUS MESSAGE BUILD...: the check ends with STATUS and, when it
# fails, says MESSAGE.
expect() {
  local want="$1" message="$2"
  shift 2
  local status=0
  "$check" "$@" >"$work/out" 2>&1 || status=$?
  if [ "$status" -ne "$want" ] || ! grep -qF -- "$message" "$work/out"; then
    echo "FAILED: $* gave status $status, expected $want with \"$message\":"
    sed 's/^/    /' "$work/out"
    failures=$((failures + 1))
  fi
}

readable="Case/level_3  # GetParam() = level 3"
make_build good "$readable" "Levels/Stage.Builds/level_3" "Levels/Stage.Builds/level_4" "Plain.Test"
make_build same "$readable" "Levels/Stage.Builds/level_3" "Levels/Stage.Builds/level_4" "Plain.Test"
make_build bytes "$readable" "Search/Draws.Hide/8-byte object <00-00 00-00 01-00 00-00>"
make_build address "$readable" "Search/Draws.Hide/Level1_at_0x55e084863430"
make_build suffix "$readable" "Levels/Stage.Builds/Level5  # GetParam() = 5"
make_build index "$readable" "Levels/Stage.Builds/3"
make_build printed "Case/level_3  # GetParam() = 12-byte object <05-00 00-00 00-00 00-00 02-00 00-00>" \
  "Levels/Stage.Builds/level_3"
make_build other "$readable" "Levels/Stage.Builds/level_3" "Levels/Stage.Builds/level_5" "Plain.Test"

expect 0 "3 test names, readable, the same in all 2 builds" "$work/good" "$work/same"
expect 1 "ctest names hold bytes" "$work/bytes"
expect 1 "ctest names hold bytes, an address" "$work/address"
expect 1 "GetParam()" "$work/suffix"
expect 1 "named by their index only" "$work/index"
expect 1 "prints 1 parameters as bytes or an address" "$work/printed"
expect 1 "list different tests (2 lines differ" "$work/good" "$work/other"
expect 1 "> Levels/Stage.Builds/level_5" "$work/good" "$work/other"
expect 2 "usage"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "the test-name check passes and fails as it should"
