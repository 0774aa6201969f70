#!/usr/bin/env bash
# The installed game plays without the source and build trees:
#   - `cmake --install BUILD --prefix P` puts the programs in P/bin and every
#     file of assets/ in P/share/defuse;
#   - P is then moved, so that neither the source tree, the build tree nor P
#     itself is where a path compiled into a program could point, and no
#     program holds such a path;
#   - from the moved tree each program says it uses its own share/defuse,
#     the headless runner plays exactly as the build tree's does, random play
#     keeps its rules and the window writes a screenshot;
#   - with the moved tree's assets taken away, each program names the
#     manifest missing there, and reads no other;
#   - where a mount namespace can be had, the moved game plays with the
#     source and build trees hidden.
# Usage: tests/scripts/install_test.sh BUILD_DIR SOURCE_DIR WITH_DESKTOP(0|1)
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
desktop="${3:-0}"
work=$(mktemp -d "${TMPDIR:-/tmp}/defuse-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

programs=(defuse-headless defuse-monkey)
[ "$desktop" = 1 ] && programs+=(defuse)

# --- the install ------------------------------------------------------------
cmake --install "$build" --prefix "$work/staged" >"$work/install.log"
for program in "${programs[@]}"; do
  [ -x "$work/staged/bin/$program" ] || fail "$program is not installed in bin"
done
for asset in "$source_dir"/assets/*; do
  case "$asset" in *.cmake) continue ;; esac
  name=$(basename "$asset")
  cmp -s "$asset" "$work/staged/share/defuse/$name" || fail "assets/$name is not installed in share/defuse"
done

mv "$work/staged" "$work/moved"
moved="$work/moved"
assets="$moved/share/defuse"
for program in "${programs[@]}"; do
  for path in "$source_dir/assets" "$build/share/defuse" "$work/staged"; do
    if grep -qF "$path" "$moved/bin/$program"; then fail "$program holds the path $path"; fi
  done
done

# --- the moved tree plays -----------------------------------------------------
# The built-in script: the loading screen, the title with its smoke, the map.
headless() { # PROGRAM STORE OUT [extra options]
  local program="$1" store="$2" out="$3"
  shift 3
  "$program" --seed 5 --store "$store" "$@" >"$out" 2>"$out.err"
}

"$moved/bin/defuse-headless" --help >"$work/help" || fail "defuse-headless --help"
grep -qF "$assets" "$work/help" || fail "defuse-headless --help does not name $assets: $(cat "$work/help")"

headless "$build/defuse-headless" "$work/built.txt" "$work/built.trace" || fail "the build tree's runner"
headless "$moved/bin/defuse-headless" "$work/moved.txt" "$work/moved.trace" || fail "the installed runner"
if ! cmp -s "$work/built.trace" "$work/moved.trace"; then
  fail "the installed runner plays otherwise than the build tree's:"
  diff "$work/built.trace" "$work/moved.trace" | head -n 10
fi
grep -q " scene Level_Screen" "$work/moved.trace" || fail "the installed runner did not reach the level map"
if grep -E "cannot be read|missing asset|unreadable asset" "$work/moved.trace"; then
  fail "the installed runner lacks assets"
fi

mkdir -p "$work/monkey"
if ! "$moved/bin/defuse-monkey" --seed 3 --events 300 --progress 9 --store "$work/monkey/settings.txt" \
  --script "$work/monkey/run.txt" >"$work/monkey/trace" 2>"$work/monkey/err"; then
  fail "installed random play broke a rule: $(cat "$work/monkey/err")"
fi
if grep -E "cannot be read|missing asset" "$work/monkey/trace"; then fail "installed random play lacks assets"; fi

shot() { # OUT.png: a screenshot of the title, from the moved tree
  printf 'wait 11.5\n' >"$work/title.txt"
  SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy \
    "$moved/bin/defuse" --seed 5 --store "$work/desktop.txt" --script "$work/title.txt" --screenshot "$1" \
    >"$work/desktop.out" 2>&1
}
if [ "$desktop" = 1 ]; then
  "$moved/bin/defuse" --help >"$work/help" || fail "defuse --help"
  grep -qF "$assets" "$work/help" || fail "defuse --help does not name $assets"
  shot "$work/title.png" || fail "the installed window: $(cat "$work/desktop.out")"
  [ -s "$work/title.png" ] || fail "the installed window wrote no screenshot"
fi

# --- without its assets, a program names them missing where they belong ----
mv "$assets" "$work/away"
missing="log asset manifest $assets/manifest.txt cannot be read"
headless "$moved/bin/defuse-headless" "$work/bare.txt" "$work/bare.trace" || true
grep -qF "$missing" "$work/bare.trace" || fail "without its assets the runner does not say \"$missing\""
if grep -F "asset manifest" "$work/bare.trace" | grep -vF "$missing"; then fail "the runner read another manifest"; fi
rm -rf "$work/monkey" && mkdir -p "$work/monkey"
"$moved/bin/defuse-monkey" --seed 3 --events 50 --store "$work/monkey/settings.txt" \
  --script "$work/monkey/run.txt" >"$work/monkey/trace" 2>&1 || true
grep -qF "$missing" "$work/monkey/trace" || fail "without its assets random play does not say \"$missing\""
if [ "$desktop" = 1 ]; then
  if shot "$work/bare.png"; then fail "the window ran without its assets"; fi
  grep -qF "cannot read the asset folder $assets" "$work/desktop.out" ||
    fail "without its assets the window says: $(cat "$work/desktop.out")"
fi
mv "$work/away" "$assets"

# --- the source and build trees hidden ----------------------------------------
hidden="skipped (no mount namespace to hide them in)"
case "$work/" in
  "$source_dir/"* | "$build/"*) hidden="skipped (the temporary folder lies in the trees)" ;;
  *)
    if unshare --map-root-user --mount true 2>/dev/null; then
      if unshare --map-root-user --mount sh -c '
          mount -t tmpfs none "$1" && { [ ! -d "$2" ] || mount -t tmpfs none "$2"; } &&
          [ ! -e "$1/assets" ] && [ ! -e "$2/share" ] &&
          exec "$3/bin/defuse-headless" --seed 5 --store "$4" >"$5" 2>/dev/null' \
        sh "$source_dir" "$build" "$moved" "$work/hidden.txt" "$work/hidden.trace"; then
        if cmp -s "$work/built.trace" "$work/hidden.trace"; then
          hidden="the same"
        else
          fail "with the trees hidden the installed runner plays otherwise"
        fi
      else
        fail "the installed runner did not run with the trees hidden"
      fi
    fi
    ;;
esac

if [ "$failures" -ne 0 ]; then
  echo "$failures install checks failed (the install log: $(tr '\n' ' ' <"$work/install.log"))"
  exit 1
fi
echo "installed ${programs[*]} and $(ls "$assets" | wc -l) asset files; moved, they play from their own"
echo "share/defuse; with the source and build trees hidden: $hidden"
