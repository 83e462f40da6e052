#!/usr/bin/env bash
# Fails when a folder of engine/ includes a header of a folder above it:
#
#   scripts/check-engine-layers.sh [SOURCE_ROOT]
#
# The folders read lowest first: audio/, then level/ and actor/ (one
# family, which may include each other), then pawn/, then framework/, then
# game_engine/. A folder may include the headers of its own folder and of
# the folders below it; of a folder above it only the link headers
# (*Link.h), through which lower code reaches the classes above it. audio/
# includes nothing of the folders above it, not even their links: it knows
# actors, levels and viewports only by name. The sources of the folders in
# "checked" are held to this (audio/, level/ and actor/; pawn/ and
# framework/ still include a few headers of the folders above them).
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

checked=(audio level actor)
present=()
for f in "${checked[@]}"; do
  [ -d "engine/$f" ] && present+=("engine/$f")
done
[ ${#present[@]} -eq 0 ] && exit 0

# Every include of the checked folders (scripts/list-includes.sh, which
# resolves relative includes), kept where it reaches a non-link header of a
# folder above the including one.
found=$(bash "$scripts/list-includes.sh" "${present[@]}" |
  awk -F '\t' '
    # The rank of each ordered folder; a folder includes no non-link
    # header of a higher rank.
    function rank(folder) {
      if (folder == "audio") return 1
      if (folder == "level" || folder == "actor") return 2
      if (folder == "pawn") return 3
      if (folder == "framework") return 4
      if (folder == "game_engine") return 5
      return 0
    }
    {
      file = $1; name = $3; target = $4
      if (target !~ /^engine\/[^\/]+\//) next
      split(file, from, "/")
      split(target, to, "/")
      if (rank(to[2]) <= rank(from[2])) next
      if (from[2] == "audio") {
        printf "%s:%d: <%s> is a header of %s/, above audio/, which includes none of them\n", file, $2, name, to[2]
        next
      }
      if (target ~ /Link\.h$/) next
      printf "%s:%d: <%s> is a header of %s/, above %s/; include its link header instead\n", file, $2, name, to[2], from[2]
    }')

if [ -n "$found" ]; then
  printf '%s\n' "$found"
  echo "$(printf '%s\n' "$found" | wc -l) include(s) of a higher engine folder" >&2
  exit 1
fi
