#!/usr/bin/env bash
# Fails when a file of the menu runtime (ui/) includes what it must not:
#
#   scripts/check-ui-includes.sh [SOURCE_ROOT]
#
# The runtime makes no engine calls: a file of ui/ outside ui/host/
# includes only other ui/ headers, the standard library (headers named
# without an extension, <vector>, <cmath>), and of the engine the basic
# types, the allocation entries and the text compare (core/base/Types.h,
# core/base/Memory.h, core/containers/CString.h), the build configuration
# value (core/base/BuildConfig.h) and the memory image's section macro
# (platform/ImageSection.h). ui/host/, the game's providers, reaches the
# engine; no file of ui/ includes anything of game/ or frontend/.
#
# Prints "file:line: <header> ..." for each offending include and exits 1;
# exits 0 when there is none.
set -euo pipefail
export LC_ALL=C

scripts="$(cd "$(dirname "$0")" && pwd)"
root="${1:-$scripts/..}"
if [ ! -d "$root" ]; then
  echo "no such folder: $root" >&2
  exit 2
fi
cd "$root"
[ -d ui ] || exit 0

# Every include of ui/ (scripts/list-includes.sh, which resolves relative
# includes).
found=$(bash "$scripts/list-includes.sh" ui |
  awk -F '\t' '
    BEGIN {
      split("core/base/Types.h core/base/Memory.h core/containers/CString.h core/base/BuildConfig.h platform/ImageSection.h", list, " ")
      for (i in list) allowed[list[i]] = 1
    }
    {
      file = $1; name = $3; target = $4
      if (target ~ /^(game|frontend)\//) {
        split(target, to, "/")
        printf "%s:%d: <%s> is a header of %s/, which the menu runtime knows nothing of\n", file, $2, name, to[1]
        next
      }
      if (file ~ /^ui\/host\//) next
      if (target ~ /^ui\// || (target in allowed) || name ~ /^[a-z_0-9]+$/) next
      printf "%s:%d: <%s> is outside what the menu runtime includes; reach the engine from ui/host/\n", file, $2, name
    }')

if [ -n "$found" ]; then
  printf '%s\n' "$found"
  echo "$(printf '%s\n' "$found" | wc -l) include(s) outside the menu runtime's rule" >&2
  exit 1
fi
