#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the tree differs from what
# clang-format makes of it with the project's .clang-format.
#   scripts/check-format.sh [--passed FILE] [folder]   (default: the repository)
# Without git (a folder that is not a checkout) every .h and .cpp below the
# folder is checked. scripts/format.sh applies the format.
# With --passed, FILE keeps a digest of what a check that passed saw: the
# formatter's version, .clang-format, and every checked file's name and
# bytes. A check that finds the same digest there has nothing new to look
# at and passes without running the formatter (the two builds' test runs
# check the same tree: the second takes 0.1 s instead of 7); any change
# to a file, the file list, the style or the formatter runs it again.
set -euo pipefail
passed=""
if [ "${1:-}" = "--passed" ]; then
  passed="${2:?usage: $0 [--passed FILE] [folder]}"
  shift 2
fi
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"
formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter is not installed (scripts/setup.sh installs it)" >&2
  exit 2
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.h' -o -name '*.cpp' \) -print)
fi
digest=""
if [ -n "$passed" ]; then
  digest="$({ "$formatter" --version; cat .clang-format 2>/dev/null || true
    sha256sum -- "${files[@]}"; } | sha256sum | cut -d' ' -f1)"
  if [ -f "$passed" ] && [ "$(cat "$passed")" = "$digest" ]; then
    echo "check-format: ${#files[@]} files in format (the same files, style and formatter as the last check that passed)"
    exit 0
  fi
fi
# One run over every file; the formatter names each place that differs.
report="$("$formatter" --style=file --dry-run "${files[@]}" 2>&1 || true)"
mapfile -t bad < <(printf '%s\n' "$report" | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ -n "$report" ] && [ ${#bad[@]} -eq 0 ]; then
  printf '%s\n' "$report" >&2
  exit 2
fi
if [ ${#bad[@]} -gt 0 ]; then
  echo "check-format: ${#bad[@]} file(s) differ from the project's format (run scripts/format.sh):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "check-format: ${#files[@]} files in format"
if [ -n "$passed" ]; then
  mkdir -p "$(dirname "$passed")"
  printf '%s\n' "$digest" > "$passed.$$" && mv "$passed.$$" "$passed"
fi
