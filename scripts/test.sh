#!/usr/bin/env bash
# Sets up the machine, builds every test and runs them: first the release
# build, then the AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
scripts/setup.sh
jobs="$(nproc)"
for config in release asan; do
  echo "== $config"
  scripts/build.sh "$config"
  ctest --test-dir "build/$config" --output-on-failure -j"$jobs" --timeout 600
done
