#!/usr/bin/env bash
# A compiler launcher that records the processor seconds (user and system)
# of each step it runs, so that a build's costs can be compared on a loaded
# machine, where ninja's log holds only wall times:
#   cmake -DCMAKE_CXX_COMPILER_LAUNCHER=$PWD/scripts/compile-cpu.sh ...
# Each step appends "SECONDS<tab>OUTPUT" to $QOR_COMPILE_CPU_LOG (default:
# compile-cpu.log in the folder the step runs in, the build folder).
set -uo pipefail
log="${QOR_COMPILE_CPU_LOG:-$PWD/compile-cpu.log}"
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out="$arg"
  prev="$arg"
done
"$@"
rc=$?
# The times with a decimal point whatever the user's locale (the
# compiler above kept it for its messages).
export LC_ALL=C
# The second line of "times": the children's user and system time (the
# builtin run in this shell, not in a pipeline's subshell).
times > "$log.$$"
awk -v out="$out" 'NR == 2 {
  split($1, u, "m"); split($2, s, "m")
  printf "%.2f\t%s\n", u[1] * 60 + u[2] + s[1] * 60 + s[2], out }' "$log.$$" >> "$log"
rm -f "$log.$$"
exit $rc
