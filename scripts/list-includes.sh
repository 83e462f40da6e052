#!/usr/bin/env bash
# Prints each include of the C and C++ sources below the given folders, one
# a line, the files in name order:
#
#   scripts/list-includes.sh FOLDER...    ->  FILE<TAB>LINE<TAB>NAME
#
# NAME is what the include names, without its quotes or angle brackets.
# Block comments are blanked first, so that a commented-out include does
# not count. The checks of the include rules read this list.
set -euo pipefail
export LC_ALL=C

[ $# -eq 0 ] && exit 0
find "$@" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inc' \
  -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 -r awk '
    FNR == 1 { inside = 0 }
    {
      line = $0; out = ""
      while (length(line) > 0) {
        if (inside) {
          end = index(line, "*/")
          if (end == 0) { line = "" } else { inside = 0; line = substr(line, end + 2) }
        } else {
          start = index(line, "/*")
          if (start == 0) { out = out line; line = "" }
          else { out = out substr(line, 1, start - 1); inside = 1; line = substr(line, start + 2) }
        }
      }
      if (match(out, /^[ \t]*#[ \t]*include[ \t]*[<"][^>"]+[>"]/)) {
        name = substr(out, RSTART, RLENGTH)
        sub(/^[ \t]*#[ \t]*include[ \t]*[<"]/, "", name)
        sub(/[>"]$/, "", name)
        printf "%s\t%d\t%s\n", FILENAME, FNR, name
      }
    }
  '
