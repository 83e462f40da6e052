#!/usr/bin/env bash
# Configures and builds one configuration:
#   scripts/build.sh [release|asan] [TARGET...]
# Without targets everything of the configuration is built.
# The debug information is line tables only (stack traces and sanitizer
# reports keep file and line; the build is much faster);
# QOR_LINE_DEBUG_INFO=0 in the environment gives full debug information.
# Every script builds a configuration through here with the same settings,
# so scripts/run.sh and scripts/test.sh share build/release.
# QOR_JOBS sets the number of parallel jobs (default: the cores).
set -euo pipefail
cd "$(dirname "$0")/.."
config="${1:-release}"
[ $# -gt 0 ] && shift
case "$config" in
  release) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    flags=(-DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON -DQOR_BENCH=OFF) ;;
  *) echo "unknown configuration: $config" >&2; exit 2 ;;
esac
if [ "${QOR_LINE_DEBUG_INFO:-1}" = 0 ]; then
  flags+=(-DQOR_LINE_DEBUG_INFO=OFF)
else
  flags+=(-DQOR_LINE_DEBUG_INFO=ON)
fi
dir="build/$config"
# Applied to an existing build folder too; a folder whose settings are
# already these is left as it is.
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
targets=()
[ $# -gt 0 ] && targets=(--target "$@")
cmake --build "$dir" "${targets[@]}" -- -j"${QOR_JOBS:-$(nproc)}"
