#!/usr/bin/env bash
# Configures and builds one configuration: scripts/build.sh [release|asan]
# QOR_LINE_DEBUG_INFO=1 in the environment builds with line tables only as
# debug information (CI sets it; see .ci/run).
set -euo pipefail
cd "$(dirname "$0")/.."
config="${1:-release}"
case "$config" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON -DQOR_BENCH=OFF) ;;
  *) echo "unknown configuration: $config" >&2; exit 2 ;;
esac
dir="build/$config"
if [ -n "${QOR_LINE_DEBUG_INFO:-}" ]; then
  if [ "$QOR_LINE_DEBUG_INFO" = 0 ]; then flags+=(-DQOR_LINE_DEBUG_INFO=OFF); else flags+=(-DQOR_LINE_DEBUG_INFO=ON); fi
  # The setting is applied to an existing build folder too.
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
elif [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
fi
cmake --build "$dir" -- -j"$(nproc)"
