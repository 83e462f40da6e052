#!/usr/bin/env bash
# Where a build's time went, from ninja's log of its last build:
#   scripts/build-times.sh BUILD_DIR [N]
# Prints the processor seconds of each target's compiles (its files, its
# precompiled header), of the links and archives and of the rest (the
# sample data), the wall time from the first step to the last, and the N
# slowest translation units (default 10). Each step counts once, as ninja
# last ran it; a build that was only partly redone shows only what it redid.
set -euo pipefail
build="${1:?usage: scripts/build-times.sh BUILD_DIR [N]}"
top="${2:-10}"
log="$build/.ninja_log"
[ -f "$log" ] || { echo "no ninja log in $build" >&2; exit 2; }
export LC_ALL=C
# The log's lines: start and end in milliseconds, mtime, output, hash. A
# step run again appears again; the last line of an output counts. A
# folder built through scripts/compile-cpu.sh has each compile's processor
# seconds in compile-cpu.log: those count in place of the step's wall time
# (on a loaded machine a step waits for its core), the links' as before.
cpu="$build/compile-cpu.log"
[ -f "$cpu" ] || cpu=/dev/null
awk -F'\t' 'FILENAME != ARGV[1] { secs[$2] = $1; next }
  !/^#/ { start[$4] = $1; end[$4] = $2 }
  END { for (o in start) printf "%d\t%d\t%s\t%s\n", start[o], end[o], o, (o in secs) ? secs[o] : (end[o] - start[o]) / 1000 }' "$log" "$cpu" > "$build/.build-times.tmp"
[ "$cpu" = /dev/null ] || echo "compile steps in processor seconds (compile-cpu.log)"
awk -F'\t' -v top="$top" '
  function kind(o,   m) {
    if (o ~ /\.gch$/) { sub(/\.dir\/.*/, "", o); sub(/.*\//, "", o); return o " (precompiled header)" }
    if (o ~ /\.o$/) { sub(/\.dir\/.*/, "", o); sub(/.*\//, "", o); return o }
    if (o ~ /\.a$/) return "archives"
    if (o ~ /sample|MISSION/) return "sample data"
    if (o ~ /cmake\.verify_globs|build\.ninja/) return "configure checks"
    return "links"
  }
  {
    s = $4; k = kind($3)
    secs[k] += s; files[k]++; total += s
    if (first == "" || $1 < first) first = $1
    if ($2 > last) last = $2
    if ($3 ~ /\.o$/) print s "\t" $3 > "/dev/stderr"
  }
  END {
    printf "%-40s %9s %6s\n", "target", "seconds", "steps"
    n = 0
    for (k in secs) order[++n] = k
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
      if (secs[order[j]] > secs[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
    for (i = 1; i <= n; i++) printf "%-40s %9.1f %6d\n", order[i], secs[order[i]], files[order[i]]
    printf "%-40s %9.1f\n", "all steps (processor seconds)", total
    printf "%-40s %9.1f\n", "first step to last (wall seconds)", (last - first) / 1000
  }' "$build/.build-times.tmp" 2> "$build/.build-times.units"
echo
echo "slowest translation units (seconds):"
sort -t$'\t' -k1,1 -rn "$build/.build-times.units" | head -n "$top" | awk -F'\t' '{ printf "%8.1f  %s\n", $1, $2 }'
rm -f "$build/.build-times.tmp" "$build/.build-times.units"
