#!/usr/bin/env bash
# Prints each include of the C and C++ sources below the given folders, one
# a line, the files in name order:
#
#   scripts/list-includes.sh FOLDER...    ->  FILE<TAB>LINE<TAB>NAME<TAB>PATH
#
# NAME is what the include names, without its quotes or angle brackets;
# PATH is the file it reaches: a name found beside the including file (a
# relative include) is read from there, as the compiler does, with "." and
# "x/.." folded away; any other name is PATH as it stands (from the source
# root). Block comments are blanked first, so that a commented-out include
# does not count. The checks of the include rules read this list.
set -euo pipefail
export LC_ALL=C

[ $# -eq 0 ] && exit 0
find "$@" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inc' \
  -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 -r awk '
    function fold(path,    n, i, count, part, kept, out) {
      count = split(path, part, "/")
      n = 0
      for (i = 1; i <= count; i++) {
        if (part[i] == "" || part[i] == ".") continue
        if (part[i] == ".." && n > 0) { n--; continue }
        kept[++n] = part[i]
      }
      out = kept[1]
      for (i = 2; i <= n; i++) out = out "/" kept[i]
      return out
    }
    function exists(path,    probe, status) {
      status = (getline probe < path)
      close(path)
      return status >= 0
    }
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
        dir = FILENAME
        sub(/\/[^\/]*$/, "", dir)
        target = exists(dir "/" name) ? fold(dir "/" name) : name
        printf "%s\t%d\t%s\t%s\n", FILENAME, FNR, name, target
      }
    }
  '
