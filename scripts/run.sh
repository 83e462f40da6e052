#!/usr/bin/env bash
# Sets up the machine, builds and runs the main job: the online module
# "qoron". Without arguments it starts the module as the console does (no
# command line: the module's own, with the load stream and the memory
# image) on an empty memory stick (build/release/run/stick, QOR_MS0) and
# plays the stored recorded input tests/launch/replay/Play.input headless
# from the title screen to the first story mission's complete page and the
# profile's save, repeatably (QOR_SEED, QOR_LOCAL_TIME, the input's frames
# as the clock); the run ends with the input's last frame (QOR_RUN_FRAMES).
# With a display (DISPLAY set) or QOR_WINDOW=1 it opens the window with
# sound instead and the player plays from the title screen himself; never
# under CI=true. Any arguments replace the command line (and play live).
# The game data is read from the folder in QOR_DISC0; when that is not set,
# from the sample data folder of the build when there is one, else ./disc0.
#
# The build is quiet: the compiler's output goes to build/release/run-build.log
# (shown when the build fails). The run's outputs go to build/release/run/
# unless their settings are given: the frames (QOR_FRAME_DIR, every 30th
# frame unless QOR_FRAME_EVERY says otherwise), the sound (QOR_AUDIO_WAV),
# the engine's state line (QOR_STATE_REPORT), the stage lines
# (QOR_STAGE_REPORT) and their contact sheet (QOR_CONTACT_SHEET). The module's standard output
# is shown and kept in build/release/run/output.txt; the end marker that
# "-autoexit" writes (the character 0x1A) goes to that file only. A summary
# of what ran and where its outputs are ends the run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/replay-env.sh
export LC_ALL=C
scripts/setup.sh
# What the run needs: both modules (a module switch starts the other one)
# and the sample data. scripts/test.sh builds the rest in the same folder.
log=build/release/run-build.log
mkdir -p build/release
if ! scripts/build.sh release qoron qoroff sample_data > "$log" 2>&1; then
  tail -n 40 "$log"
  echo "The build failed; its whole output is in $log" >&2
  exit 1
fi
warnings=$(grep -c 'warning:' "$log" || true)
if [ -z "${QOR_DISC0:-}" ] && [ -d build/release/sample/disc0 ]; then
  export QOR_DISC0="$PWD/build/release/sample/disc0"
fi
out=build/release/run
rm -rf "$out"
mkdir -p "$out"
# Without arguments: the player's start on a fresh stick, in the window
# with a display, else headless playing the stored walk.
if [ $# -eq 0 ]; then
  [ -z "${QOR_MS0+set}" ] && mkdir -p "$out/stick" && export QOR_MS0="$PWD/$out/stick"
  window=0
  if [ "${CI:-}" != true ] && { [ "${QOR_WINDOW:-}" = 1 ] || { [ -z "${QOR_WINDOW+set}" ] && [ -n "${DISPLAY:-}" ]; }; }; then
    window=1
  fi
  if [ "$window" = 1 ]; then
    export QOR_WINDOW=1
  else
    export QOR_WINDOW=
    input=tests/launch/replay/Play.input
    export QOR_INPUT="${QOR_INPUT:-$PWD/$input}"
    export QOR_SEED="${QOR_SEED:-$QOR_REPLAY_SEED}" QOR_LOCAL_TIME="${QOR_LOCAL_TIME:-$QOR_REPLAY_LOCAL_TIME}"
    export QOR_RUN_FRAMES="${QOR_RUN_FRAMES:-$(($(wc -l < "$QOR_INPUT") - 1))}"
    export QOR_REPLAY_NO_WAIT="${QOR_REPLAY_NO_WAIT:-1}" QOR_STATE_EVERY="${QOR_STATE_EVERY:-60}"
  fi
fi
if [ -z "${QOR_FRAME_DIR+set}" ]; then
  mkdir -p "$out/frames"
  export QOR_FRAME_DIR="$PWD/$out/frames" QOR_FRAME_EVERY="${QOR_FRAME_EVERY:-30}"
fi
[ -z "${QOR_AUDIO_WAV+set}" ] && export QOR_AUDIO_WAV="$PWD/$out/sound.wav"
[ -z "${QOR_STATE_REPORT+set}" ] && export QOR_STATE_REPORT=1
# The run's stages and their contact sheet (docs/replay.md).
[ -z "${QOR_STAGE_REPORT+set}" ] && export QOR_STAGE_REPORT=1
[ -z "${QOR_CONTACT_SHEET+set}" ] && export QOR_CONTACT_SHEET="$PWD/$out/contact-sheet.png"

# The module's output goes to the terminal line by line and whole into the
# output file; Ctrl-C reaches the module (the summary still follows).
trap '' INT
set +e
(trap - INT; exec build/release/qoron "$@") | tee "$out/output.txt" | grep --line-buffered -v -x $'\x1a'
status=${PIPESTATUS[0]}
set -e
trap - INT

frames=0
[ -n "${QOR_FRAME_DIR:-}" ] && [ -d "$QOR_FRAME_DIR" ] && frames=$(find "$QOR_FRAME_DIR" -maxdepth 1 -name 'frame*.png' | wc -l)
sound="none"
if [ -n "${QOR_AUDIO_WAV:-}" ] && [ -f "$QOR_AUDIO_WAV" ]; then
  bytes=$(stat -c %s "$QOR_AUDIO_WAV")
  sound="$QOR_AUDIO_WAV ($(awk -v b="$bytes" 'BEGIN { printf "%.1f", (b > 44 ? b - 44 : 0) / 176400 }') s)"
fi
states=$(grep -c 'Engine state' "$out/output.txt" || true)
echo
echo "Ran:         build/release/qoron $* (exit code $status), game data from $QOR_DISC0"
echo "Build:       qoron, qoroff and the sample data, $warnings compiler warnings (output in $log)"
echo "Output:      $out/output.txt"
echo "Frames:      $frames PNG files in ${QOR_FRAME_DIR:-(none: QOR_FRAME_DIR is empty)}"
echo "Sound:       $sound"
echo "State lines: $states in $out/output.txt"
sheet="none"
[ -n "${QOR_CONTACT_SHEET:-}" ] && [ -f "$QOR_CONTACT_SHEET" ] && sheet="$QOR_CONTACT_SHEET"
echo "Stages:      $(grep -c '^Stage: ' "$out/output.txt" || true) stage lines in $out/output.txt, contact sheet $sheet"
exit "$status"
