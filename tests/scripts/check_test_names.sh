#!/usr/bin/env bash
# Checks the test names of one or more builds. In each build no ctest name
# may hold a dump of a parameter's bytes, an address or gtest's "GetParam()",
# or end in a bare index (a value-parameterised case without a name), and no
# test program may print a parameter as bytes or an address in its test
# list. Given several builds, they must all list the same ctest names, so
# that a name copied from one build's log runs the test in any other.
# Usage: tests/scripts/check_test_names.sh BUILD_DIR [BUILD_DIR...]
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 BUILD_DIR [BUILD_DIR...]" >&2
  exit 2
fi

# Bytes as gtest prints them ("8-byte object <01-00 ...>"), a heap or stack
# address (0x and ten hex digits or more), the suffix gtest adds to a listed
# parameter.
readonly unreadable='-byte object <|([0-9A-F]{2}-[0-9A-F]{2} ){2}|0x[0-9a-fA-F]{10,}|GetParam\(\)'
# The same in a program's own test list, where "GetParam() = VALUE" belongs.
readonly printed_as_bytes='-byte object <|([0-9A-F]{2}-[0-9A-F]{2} ){2}|GetParam\(\) = 0x[0-9a-fA-F]{10,}'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

fail() {
  echo "check_test_names: $*" >&2
  status=1
}

# At most a few lines of a list, for the message.
some() { head -n 10 "$1" | sed 's/^/    /' >&2; }

index=0
for build in "$@"; do
  index=$((index + 1))
  names="$work/names.$index"
  if ! ctest --test-dir "$build" -N >"$work/listing" 2>&1; then
    fail "$build: ctest cannot list the tests"
    some "$work/listing"
    continue
  fi
  sed -n 's/^ *Test *#[0-9]*: //p' "$work/listing" | sort >"$names"
  if [ ! -s "$names" ]; then
    fail "$build: no tests listed"
    continue
  fi
  if grep -E -- "$unreadable" "$names" >"$work/bad"; then
    fail "$build: $(wc -l <"$work/bad") ctest names hold bytes, an address or GetParam():"
    some "$work/bad"
  fi
  if grep -E '/[0-9]+$' "$names" >"$work/bad"; then
    fail "$build: $(wc -l <"$work/bad") parameterised cases are named by their index only:"
    some "$work/bad"
  fi

  # The test programs: the first word of each test that runs a gtest filter.
  ctest --test-dir "$build" --show-only=json-v1 |
    awk '/"command" :/ { getline; getline; exe = $0; getline; if ($0 ~ /--gtest_filter=/) print exe }' |
    sed -E 's/^ *"(.*)",?$/\1/' | sort -u >"$work/programs"
  while IFS= read -r program; do
    if ! "$program" --gtest_list_tests >"$work/list" 2>&1; then
      fail "$program cannot list its tests"
      some "$work/list"
    elif grep -E -- "$printed_as_bytes" "$work/list" >"$work/bad"; then
      fail "$program prints $(wc -l <"$work/bad") parameters as bytes or an address; give the type a PrintTo:"
      some "$work/bad"
    fi
  done <"$work/programs"
done

# Every build lists the same names.
for ((i = 2; i <= index; i++)); do
  if [ -s "$work/names.1" ] && [ -s "$work/names.$i" ] && ! cmp -s "$work/names.1" "$work/names.$i"; then
    diff "$work/names.1" "$work/names.$i" | grep '^[<>]' >"$work/bad" || true
    fail "$1 and ${!i} list different tests ($(wc -l <"$work/bad") lines differ; < $1, > ${!i}):"
    some "$work/bad"
  fi
done

if [ "$status" -eq 0 ]; then
  echo "check_test_names: $(wc -l <"$work/names.1") test names, readable$([ $# -gt 1 ] && echo ", the same in all $# builds")"
fi
exit "$status"
