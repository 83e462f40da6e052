#!/usr/bin/env bash
# The wall time and the processor time of ctest entries, each run on its
# own through ctest as the test run starts it (its command, environment
# and folder):
#
#   scripts/test-cpu.sh BUILD_DIR [REGEX [JOBS]]
#
# prints, for each entry whose name matches REGEX (default: all), its name,
# its wall seconds, its processor seconds (user and system time of the
# entry's processes and of every process they waited for, with the
# little that ctest itself takes) and its exit status, tab-separated, as
# the entries end; JOBS entries run at once (default 1). On a loaded
# machine an entry's processor seconds move far less than its wall time.
# Each run writes the folder's ctest logs (Testing/Temporary), as any ctest
# run does: scripts/update-test-costs.sh wants a full run's.
# An entry whose processor time is about half its wall time or less in the
# sanitizer build mostly waits: it belongs on tests/test-waits.txt.
set -euo pipefail
build="${1:?usage: scripts/test-cpu.sh BUILD_DIR [REGEX [JOBS]]}"
regex="${2:-.}"
jobs="${3:-1}"
export LC_ALL=C
[ -d "$build" ] || { echo "no build folder $build" >&2; exit 2; }
ctest --test-dir "$build" -N -R "$regex" | sed -n 's/^ *Test *#[0-9]*: //p' |
  xargs -d '\n' -r -P "$jobs" -n 1 bash -c '
    name="$1"
    exact="^$(printf "%s" "$name" | sed "s/[][\\.*^\$+?(){}|/]/\\\\&/g")\$"
    times=$(mktemp)
    status=0
    /usr/bin/time -o "$times" -f "%e %U %S" ctest --test-dir "$0" -R "$exact" >/dev/null 2>&1 || status=$?
    read -r wall user sys < <(tail -n 1 "$times")
    rm -f "$times"
    awk -v n="$name" -v w="$wall" -v u="$user" -v s="$sys" -v st="$status" \
      "BEGIN { printf \"%s\t%.2f\t%.2f\t%d\n\", n, w, u + s, st }"
  ' "$build"
