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

scripts="$(cd "$(dirname "$0")" && pwd)"
root="${1:-$scripts/..}"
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
host+='|(sys|linux|asm|bits|netinet|arpa)/.*'
# The host's <net/...> headers by name: the project's own net/ folder
# shares the prefix.
host+='|net/(if|if_arp|if_packet|if_ppp|if_shaper|ethernet|route|ppp_defs)\.h'
host+='|SDL.*|libav[^/]*/.*|libsw[^/]*/.*|png\.h|pngconf\.h'
host+='|zlib\.h|zconf\.h|bzlib\.h'
host+='|lua.*\.h|lua\.hpp|lauxlib\.h|lualib\.h'
host+='|thread|filesystem)$'

present=()
for f in "${folders[@]}"; do
  [ -d "$f" ] && present+=("$f")
done
[ ${#present[@]} -eq 0 ] && exit 0

# Every include of the product sources (scripts/list-includes.sh), kept
# where it names a host header.
found=$(bash "$scripts/list-includes.sh" "${present[@]}" |
  awk -F '\t' -v host="$host" '$3 ~ host {
      printf "%s:%d: <%s> is a host header; only platform/ may include it\n", $1, $2, $3
    }')

if [ -n "$found" ]; then
  printf '%s\n' "$found"
  echo "$(printf '%s\n' "$found" | wc -l) host header include(s) outside platform/" >&2
  exit 1
fi
