#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the tree is not formatted as
# .clang-format says. To mend: git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
format="${CLANG_FORMAT:-clang-format}"
if ! command -v "$format" >/dev/null 2>&1; then
    echo "check_format: $format is not installed (Debian package clang-format)" >&2
    exit 1
fi
bad=()
while IFS= read -r file; do
    "$format" --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#bad[@]} -ne 0 ]; then
    echo "not formatted (run: clang-format -i FILE):" >&2
    printf '  %s\n' "${bad[@]}" >&2
    exit 1
fi
echo "check_format: every C++ source is formatted"
