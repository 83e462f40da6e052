#!/usr/bin/env bash
# Sets up the machine, builds every test and runs them: first the release
# build, then the AddressSanitizer + UndefinedBehaviorSanitizer build.
# Ends with the time each phase took; exits non-zero when a build or a test
# fails.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
# The test builds need no more debug information than line tables (stack
# traces and sanitizer reports keep file and line); they build much faster.
export QOR_LINE_DEBUG_INFO="${QOR_LINE_DEBUG_INFO:-1}"
jobs="$(nproc)"
phases=()
seconds=()
failed=0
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
  return "$status"
}
phase setup scripts/setup.sh
for config in release asan; do
  echo "== $config"
  phase "$config build" scripts/build.sh "$config"
  # A failing test does not stop the run: the other configuration still
  # runs, and the script fails at the end.
  phase "$config tests" ctest --test-dir "build/$config" --output-on-failure -j"$jobs" --timeout 600 || failed=1
done
echo
echo "== phase times on $jobs cores"
printf '%-16s %8s\n' phase seconds
total=0
for i in "${!phases[@]}"; do
  printf '%-16s %8s\n' "${phases[$i]}" "${seconds[$i]}"
  total=$(awk -v a="$total" -v b="${seconds[$i]}" 'BEGIN { printf "%.1f", a + b }')
done
printf '%-16s %8s\n' total "$total"
exit "$failed"
