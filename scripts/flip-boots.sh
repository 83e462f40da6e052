#!/usr/bin/env bash
# Boots the sample mission with one changed bit in its game data, many
# times: each boot changes one bit of one file of a host folder (the
# packages, the maps, and the load stream and display-list caches a
# recording boot wrote) and boots it in qoron or qoroff, by turns. A boot
# may end with a message and any exit code, or play on; it must not end by
# a signal, hang, or make the sanitizers report. The flips come from the
# seed, so a run can be repeated; each boot has a time limit.
#   scripts/flip-boots.sh [count] [seed] [release|asan]
# FLIP_JOBS boots at once (default 3), FLIP_SECONDS per boot (default 60).
# The build folder must hold both modules and the sample data (scripts/build.sh).
# Prints one line per boot that did not end with exit code 0 (with its
# output file, kept under the work folder printed at the end), a count of
# the ends, and fails when a boot broke the rule.
set -euo pipefail
cd "$(dirname "$0")/.."
count="${1:-1500}"
seed="${2:-1}"
build="${3:-release}"
jobs="${FLIP_JOBS:-3}"
limit="${FLIP_SECONDS:-60}"
case "$count$seed$jobs$limit" in *[!0-9]*) echo "usage: scripts/flip-boots.sh [count] [seed] [release|asan]" >&2; exit 2 ;; esac
bin="$PWD/build/$build"
game="$bin/sample/disc0/PSP_GAME/USRDIR"
for m in qoron qoroff; do
  [ -x "$bin/$m" ] || { echo "flip-boots: $bin/$m is not built" >&2; exit 2; }
done
[ -d "$game/SYSTEM" ] || { echo "flip-boots: no sample data in $bin/sample" >&2; exit 2; }
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-}:print_stacktrace=1"

work="$(mktemp -d /tmp/flip-boots.XXXXXX)"
# A host folder per module, with the load stream and caches it records.
for m in qoron qoroff; do
  host="$work/host-$m"
  mkdir -p "$host/MAPS"
  cp -r "$game/SYSTEM/." "$host/"
  cp -r "$game/MAPS/." "$host/MAPS/"
  if ! (cd "$host" && QOR_EDRAM_FD= QOR_HOST0="$host" timeout -k 5 "$limit" "$bin/$m" M01_BEACH.jexmap -HOST -sle -autoexit \
    > "$work/record-$m.txt" 2>&1); then
    echo "flip-boots: the recording boot of $m failed: $work/record-$m.txt" >&2
    exit 1
  fi
done

# The plan: one line per boot (index, module, file, byte, bit), from the seed.
RANDOM="$seed"
plan="$work/plan.txt"
: > "$plan"
for ((i = 0; i < count; i++)); do
  m=qoron
  [ $((i % 2)) -eq 1 ] && m=qoroff
  mapfile -t files < <(cd "$work/host-$m" && ls -1 *.U MAPS/*.JEXMAP *.LIN *.DSL *.DSX 2>/dev/null)
  file="${files[$((RANDOM % ${#files[@]}))]}"
  size=$(stat -c %s "$work/host-$m/$file")
  byte=$((((RANDOM << 15) | RANDOM) % size))
  echo "$i $m $file $byte $((RANDOM % 8))" >> "$plan"
done

flip_one() {
  local i="$1" m="$2" file="$3" byte="$4" bit="$5"
  local dir="$work/boot-$i" out="$work/boot-$i.txt"
  cp -r "$work/host-$m" "$dir"
  local old
  old=$(od -An -tu1 -j "$byte" -N1 "$dir/$file" | tr -d ' ')
  printf "$(printf '\\%03o' $((old ^ (1 << bit))))" | dd of="$dir/$file" bs=1 seek="$byte" conv=notrunc status=none
  local args=(M01_BEACH.jexmap -HOST -autoexit)
  case "$file" in *.LIN | *.DSL | *.DSX) args=(M01_BEACH.jexmap -HOST -ll -autoexit) ;; esac
  local rc=0
  (cd "$dir" && QOR_EDRAM_FD= QOR_STATE_REPORT=1 QOR_HOST0="$dir" timeout -k 5 "$limit" "$bin/$m" "${args[@]}" > "$out" 2>&1) || rc=$?
  local what
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    what=hang
  elif [ "$rc" -gt 128 ]; then
    what="signal $((rc - 128))"
  elif grep -aq -e 'ERROR: AddressSanitizer' -e 'runtime error:' -e 'ERROR: LeakSanitizer' "$out"; then
    what=sanitizer
  else
    what="exit $rc"
  fi
  rm -rf "$dir"
  if [ "$what" = "exit 0" ]; then
    rm -f "$out"
    echo "$what"
  else
    echo "$what: $m, bit $bit of byte $byte of $file: $out"
  fi
}
export -f flip_one
export work bin limit

results="$work/results.txt"
xargs -P "$jobs" -L 1 bash -c 'flip_one "$@"' _ < "$plan" > "$results"
grep ':' "$results" || true
echo "flip-boots: $count boots of seed $seed ($build) in $work:"
sed 's/:.*//' "$results" | sort | uniq -c
! grep -qv '^exit' "$results"
