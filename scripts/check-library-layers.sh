#!/usr/bin/env bash
# Fails when a library folder includes a header of a library above it or
# beside it:
#
#   scripts/check-library-layers.sh [SOURCE_ROOT]
#
# The libraries read lowest first: platform/, core/, engine/, then
# render_psp/, net/ and sound/ (one rank), then game/ and ui/ (one rank,
# which know nothing of each other), frontend/, launch/, programs/. A
# library includes the headers of its own folder, of the ranks below it
# and, in the rank of render_psp/, net/ and sound/, of its neighbours; a
# higher library it reaches only through the seams the lower ones declare.
# devkit/, tools/, tests/ and bench/ stand outside the ranks and are not
# checked.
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

libraries=(platform core engine render_psp net sound game ui frontend launch programs)
present=()
for f in "${libraries[@]}"; do
  [ -d "$f" ] && present+=("$f")
done
[ ${#present[@]} -eq 0 ] && exit 0

# Every include of the libraries (scripts/list-includes.sh, which resolves
# relative includes), kept where it reaches a library the including one
# may not see.
found=$(bash "$scripts/list-includes.sh" "${present[@]}" |
  awk -F '\t' '
    function rank(folder) {
      if (folder == "platform") return 1
      if (folder == "core") return 2
      if (folder == "engine") return 3
      if (folder == "render_psp" || folder == "net" || folder == "sound") return 4
      if (folder == "game" || folder == "ui") return 5
      if (folder == "frontend") return 6
      if (folder == "launch") return 7
      if (folder == "programs") return 8
      return 0
    }
    {
      file = $1; name = $3; target = $4
      split(file, from, "/")
      split(target, to, "/")
      if (rank(to[1]) == 0 || from[1] == to[1]) next
      if (rank(to[1]) < rank(from[1])) next
      if (rank(to[1]) == 4 && rank(from[1]) == 4) next
      if (rank(to[1]) == rank(from[1])) {
        printf "%s:%d: <%s> is a header of %s/, which %s/ knows nothing of\n", file, $2, name, to[1], from[1]
        next
      }
      printf "%s:%d: <%s> is a header of %s/, above %s/\n", file, $2, name, to[1], from[1]
    }')

if [ -n "$found" ]; then
  printf '%s\n' "$found"
  echo "$(printf '%s\n' "$found" | wc -l) include(s) against the libraries' layers" >&2
  exit 1
fi
