#!/usr/bin/env bash
# Fails when a product library includes an operating-system or host-library
# header outside platform/, the host layer:
#
#   scripts/check-host-headers.sh [SOURCE_ROOT]
#
# Prints "file:line: <header> ..." for each offending include and exits 1;
# exits 0 when there is none. devkit/, tests/, bench/ and tools/ are host
# tools and are not checked.
set -euo pipefail
export LC_ALL=C

root="${1:-$(dirname "$0")/..}"
if [ ! -d "$root" ]; then
  echo "no such folder: $root" >&2
  exit 2
fi
cd "$root"

# The product libraries and executables; platform/ is the only one allowed
# to reach the host.
folders=(core launch engine render_psp net sound game ui frontend programs)

# Headers of the operating system (POSIX, Linux, ELF) and of the host
# libraries the host layer wraps (SDL2, FFmpeg, libpng, zlib, bzip2, Lua),
# and the standard library's own doors onto threads and the file system.
host='^(unistd\.h|fcntl\.h|signal\.h|csignal|dirent\.h|dlfcn\.h'
host+='|pthread\.h|semaphore\.h|sched\.h|spawn\.h|poll\.h|termios\.h'
host+='|elf\.h|link\.h|syscall\.h|netdb\.h|ifaddrs\.h|pwd\.h|grp\.h'
host+='|execinfo\.h|mqueue\.h|malloc\.h|alloca\.h'
host+='|(sys|linux|asm|bits|netinet|arpa|net)/.*'
host+='|SDL.*|libav[^/]*/.*|libsw[^/]*/.*|png\.h|pngconf\.h'
host+='|zlib\.h|zconf\.h|bzlib\.h'
host+='|lua.*\.h|lua\.hpp|lauxlib\.h|lualib\.h'
host+='|thread|filesystem)$'

present=()
for f in "${folders[@]}"; do
  [ -d "$f" ] && present+=("$f")
done
[ ${#present[@]} -eq 0 ] && exit 0

# One awk over every file (a process per file costs more than the check).
# Block comments are blanked first, so that a commented-out include does
# not count.
found=$(find "${present[@]}" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inc' \
          -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 -r awk -v host="$host" '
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
          if (name ~ host)
            printf "%s:%d: <%s> is a host header; only platform/ may include it\n", FILENAME, FNR, name
        }
      }')

if [ -n "$found" ]; then
  printf '%s\n' "$found"
  echo "$(printf '%s\n' "$found" | wc -l) host header include(s) outside platform/" >&2
  exit 1
fi
