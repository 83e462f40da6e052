#!/usr/bin/env bash
# Sets up the machine, builds and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
scripts/setup.sh
scripts/build.sh release
exec build/release/tests/qor_smoke "$@"
