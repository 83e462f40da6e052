#!/usr/bin/env bash
# Sets up the machine, builds every test and runs them: first the release
# build, then the AddressSanitizer + UndefinedBehaviorSanitizer build.
# Ends with the time each phase took; exits non-zero when a build or a test
# fails. QOR_JOBS sets the number of parallel jobs (default: the cores).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
jobs="${QOR_JOBS:-$(nproc)}"
phases=()
seconds=()
notes=()
failed=0
failures=()
# Runs one phase ("name" command...) and records its wall time; returns the
# command's status.
phase() {
  local name="$1" start end status=0
  shift
  start=$(date +%s.%N)
  "$@" || status=$?
  end=$(date +%s.%N)
  phases+=("$name")
  seconds+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')")
  notes+=("")
  return "$status"
}
# What a configuration's ctest run ran: its entries, and the GoogleTest
# tests in them as GoogleTest counts them (each process reports how many
# of its tests ran).
ran() {
  awk '/^[0-9]+\/[0-9]+ Test: / { entries++ }
       /^\[==========\] [0-9]+ tests? from .* ran\./ { tests += $2 }
       END { printf "%d entries, %d GoogleTest tests", entries, tests }' "build/$1/Testing/Temporary/LastTest.log"
}
# The next configuration's build, started in the background while this
# one's tests run (next_build CONFIG), and waited for (wait_build CONFIG).
# The process tests leave the cores idle for part of their time (modules
# paced by the clock, deliberate stops and time-outs); the build runs
# under the idle scheduling policy (chrt --idle: only when nothing else
# wants a core, and off it at once when a test's thread wakes), so it
# takes that idle time and the tests' timing stays as it was (merely
# niced, it still took a share of the cores beside the tests: in a
# two-core run the clock-paced logo of the plain start then wrote its
# sound one block short). The build phase then finishes it at its own
# priority and shows its output; a background build that failed is run
# again in the foreground, so that its errors are the phase's.
background_pid=""
next_build() {
  local idle=(nice -n 19)
  if chrt --idle 0 true 2>/dev/null; then
    idle=(chrt --idle 0 nice -n 19)
  fi
  mkdir -p "build/$1"
  "${idle[@]}" scripts/build.sh "$1" > "build/$1/background-build.log" 2>&1 &
  background_pid=$!
}
wait_build() {
  local status=0
  if [ -n "$background_pid" ]; then
    # Its output so far, then as it comes, until it ends.
    tail -n +1 -f --pid="$background_pid" "build/$1/background-build.log"
    wait "$background_pid" || status=$?
    background_pid=""
    [ "$status" -eq 0 ] && return 0
  fi
  scripts/build.sh "$1"
}
# The last lines of one entry's output in a configuration's test log
# (failed_output CONFIG NAME).
failed_output() {
  awk -v name="$2" '
    $0 ~ /^[0-9]+\/[0-9]+ Testing: / { sub(/^[0-9]+\/[0-9]+ Testing: /, ""); inside = ($0 == name); n = 0; next }
    inside && /^<end of output>$/ { inside = 0; done = 1; exit }
    inside { lines[n++ % 60] = $0 }
    END { printf "== %s (%s), the end of its output\n", name, config; start = n > 60 ? n - 60 : 0; for (i = start; i < n; i++) print lines[i % 60] }
  ' config="$1" "build/$1/Testing/Temporary/LastTest.log"
}
tails=()
# On two cores or fewer the host graphics engine draws on one thread
# unless QOR_GRAPHICS_THREADS says otherwise: its default there (two
# threads) takes a seventh to a quarter more processor time for the same
# pictures, the engine's thread and workers spinning beside the other
# entries. The entries that ask for two and four threads still get them
# (docs/testing.md).
if [ -z "${QOR_GRAPHICS_THREADS+set}" ] && [ "$(nproc)" -le 2 ]; then
  export QOR_GRAPHICS_THREADS=1
fi
configs=(release asan)
phase setup scripts/setup.sh
for i in "${!configs[@]}"; do
  config="${configs[$i]}"
  next="${configs[$((i + 1))]:-}"
  echo "== $config"
  phase "$config build" wait_build "$config"
  # ctest starts the tests with the longest times first, from the times of
  # the runs before; a configuration that has none (a clean clone) takes
  # the stored times of its long entries (tests/test-costs.txt, written
  # by scripts/update-test-costs.sh), so that none of them starts last.
  costs=Testing/Temporary/CTestCostData.txt
  if [ ! -f "build/$config/$costs" ] && [ -f tests/test-costs.txt ]; then
    mkdir -p "build/$config/Testing/Temporary"
    column=2
    [ "$config" = asan ] && column=3
    { awk -v c="$column" '!/^#/ && NF == 3 { print $1, 1, $c }' tests/test-costs.txt; echo ---; } > "build/$config/$costs"
  fi
  # While the release tests run, the next build takes the cores they leave
  # idle. Nothing follows the last configuration's tests: each entry that
  # mostly waits takes one of the "waits" (QOR_TEST_WAITS of them, default
  # half the cores and at least 2: two on two cores, where two busy entries
  # then have the cores throughout, and enough on a larger machine for its
  # thirty waiting entries not to queue behind each other), each of the
  # others one of the "cores", of which there are as many
  # as jobs, and ctest runs as many jobs as there are slots of both
  # (tests/test-waits.txt and tests/CMakeLists.txt). The longest entries,
  # which start first, are mostly waiting ones: with no bound of their own
  # they took the jobs that the busy entries needed.
  test_jobs="$jobs"
  slots=()
  if [ -n "$next" ]; then
    next_build "$next"
  else
    half=$((jobs / 2))
    [ "$half" -ge 2 ] || half=2
    waits="${QOR_TEST_WAITS:-$half}"
    # A waiting entry needs a slot of its own to run at all.
    [ "$waits" -ge 1 ] 2>/dev/null || waits=1
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"cores": [{"id": "0", "slots": %d}], "waits": [{"id": "0", "slots": %d}]}]}\n' "$jobs" "$waits" > "build/$config/test-cores.json"
    test_jobs=$((jobs + waits))
    slots=(--resource-spec-file "$PWD/build/$config/test-cores.json")
  fi
  # A failing test does not stop the run: the other configuration still
  # runs, and the script fails at the end. ctest writes the entries that
  # failed into LastTestsFailed.log (and leaves an older one in place when
  # none failed, so that one goes first); their names end the phase and
  # the run's output, where a tail of the log shows them.
  failed_log="build/$config/Testing/Temporary/LastTestsFailed.log"
  rm -f "$failed_log"
  tests_status=0
  phase "$config tests" ctest --test-dir "build/$config" --output-on-failure -j"$test_jobs" "${slots[@]}" --timeout 600 || tests_status=$?
  notes[-1]="$(ran "$config" 2>/dev/null || true)"
  if [ "$tests_status" -ne 0 ]; then
    failed=1
    names=""
    [ -f "$failed_log" ] && names="$(cut -d: -f2- "$failed_log" | paste -sd ' ')"
    failures+=("$config: ${names:-ctest failed (status $tests_status) and named no entry}")
    # The failed entries' own output again, its end, where the run's tail
    # shows it (the run's output may be kept only in part).
    if [ -f "$failed_log" ]; then
      while IFS= read -r name; do
        tails+=("$(failed_output "$config" "$name")")
      done < <(cut -d: -f2- "$failed_log")
    fi
    echo "== $config tests failed: ${names:-none named (ctest status $tests_status)}"
  fi
done
echo
echo "== phase times on $jobs cores"
printf '%-16s %8s\n' phase seconds
total=0
for i in "${!phases[@]}"; do
  printf '%-16s %8s  %s\n' "${phases[$i]}" "${seconds[$i]}" "${notes[$i]}"
  total=$(awk -v a="$total" -v b="${seconds[$i]}" 'BEGIN { printf "%.1f", a + b }')
done
printf '%-16s %8s\n' total "$total"
if [ "${#failures[@]}" -gt 0 ]; then
  echo
  for tail in "${tails[@]}"; do
    printf '%s\n\n' "$tail"
  done
  echo "== failed entries"
  printf '%s\n' "${failures[@]}"
fi
exit "$failed"
