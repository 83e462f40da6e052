#!/usr/bin/env bash
# Fails, naming the files, when a C++ source of the tree differs from what
# clang-format makes of it with the project's .clang-format.
#   scripts/check-format.sh [folder]     (default: the repository)
# Without git (a folder that is not a checkout) every .h and .cpp below the
# folder is checked. scripts/format.sh applies the format.
set -euo pipefail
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
