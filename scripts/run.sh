#!/usr/bin/env bash
# Sets up the machine, builds and runs the main job: the online module
# "qoron". Without arguments it boots the menu map with "-autoexit", so it
# ends by itself after start-up; any arguments replace that command line.
# The game data is read from the folder in QOR_DISC0; when that is not set,
# from the sample data folder of the build when there is one, else ./disc0.
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
scripts/setup.sh
# What the run needs: both modules (a module switch starts the other one)
# and the sample data. scripts/test.sh builds the rest in the same folder.
scripts/build.sh release qoron qoroff sample_data
if [ -z "${QOR_DISC0:-}" ] && [ -d build/release/sample/disc0 ]; then
  export QOR_DISC0="$PWD/build/release/sample/disc0"
fi
if [ $# -eq 0 ]; then
  set -- Menumap0.jexmap -autoexit
fi
exec build/release/qoron "$@"
