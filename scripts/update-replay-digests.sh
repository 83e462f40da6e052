#!/usr/bin/env bash
# Writes the stored state lines of the replay tests again from the build
# (scripts/check-replay.sh --update, and the two-console runs' and the
# options replay's tests under QOR_REPLAY_UPDATE=1): to be run, and the new
# lines looked over and committed, whenever a change to the game moves what the
# recorded input makes happen.
#
#   scripts/update-replay-digests.sh [BUILD_DIR]
#
# BUILD_DIR is the build folder holding qoroff, qoron, the test programs
# and the sample data (default build/release, else build).
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
dir="${1:-}"
if [ -z "$dir" ]; then
  if [ -x build/release/qoroff ]; then dir=build/release; else dir=build; fi
fi
case "$dir" in
  /*) ;;
  *) dir="$PWD/$dir" ;;
esac
export QOR_DISC0="$dir/sample/disc0"
if [ ! -d "$QOR_DISC0" ]; then
  echo "no sample data in $dir (build it first)" >&2
  exit 2
fi
replays=tests/launch/replay
for module in qoroff qoron; do
  scripts/check-replay.sh --update "$dir/$module" M01_BEACH "$replays/M01_BEACH.input" "$replays/M01_BEACH.$module.digests"
  scripts/check-replay.sh --update "$dir/$module" M01_BEACH "$replays/M01_BEACH_fire.input" "$replays/M01_BEACH_fire.$module.digests"
  # The mission's two ends (tests/launch/replay/make-win-lose.py).
  for end in win lose; do
    scripts/check-replay.sh --update "$dir/$module" M01_BEACH "$replays/M01_BEACH_$end.input" "$replays/M01_BEACH_$end.$module.digests"
  done
  # START's pause in the mission, its pages, and the quit with its save.
  scripts/check-replay.sh --update "$dir/$module" M01_BEACH "$replays/Pause.input" "$replays/Pause.$module.digests"
  # The start without arguments (the title screen and the stick's load).
  scripts/check-replay.sh --update "$dir/$module" - "$replays/ColdStart.input" "$replays/ColdStart.$module.digests"
done
# The aim input, in the online module.
scripts/check-replay.sh --update "$dir/qoron" M01_BEACH "$replays/M01_BEACH_aim.input" "$replays/M01_BEACH_aim.qoron.digests"
# The hand grenade's throw, in the online module.
scripts/check-replay.sh --update "$dir/qoron" M01_BEACH "$replays/M01_BEACH_grenade.input" "$replays/M01_BEACH_grenade.qoron.digests"
# The squad's order (Square), in the online module.
scripts/check-replay.sh --update "$dir/qoron" M01_BEACH "$replays/M01_BEACH_order.input" "$replays/M01_BEACH_order.qoron.digests"
# The icons walk (tests/launch/replay/make-icons.py), in the offline module.
scripts/check-replay.sh --update "$dir/qoroff" M01_BEACH "$replays/M01_BEACH_icons.input" "$replays/M01_BEACH_icons.qoroff.digests"
# The offline build's tank map (the online build has no vehicles).
scripts/check-replay.sh --update "$dir/qoroff" M02_CROSSING "$replays/M02_CROSSING.input" "$replays/M02_CROSSING.qoroff.digests"
# The skirmish map's solo start, in both modules.
for module in qoroff qoron; do
  scripts/check-replay.sh --update "$dir/$module" "SKR_SAMPLE.jexmap?Name=Anna?Diff=0?SMode=0?QTP=5" "$replays/SKR_SAMPLE_solo.input" "$replays/SKR_SAMPLE_solo.$module.digests"
done
# The two-console run (two online modules on loopback stepping together):
# its test writes its stored lines under QOR_REPLAY_UPDATE.
QOR_REPLAY_UPDATE=1 ctest --test-dir "$dir" --output-on-failure -R '^NetworkPlayOwnProcess\.TheClientsRecordedInputWalksItsPlayerOnBothConsoles$'
echo "wrote tests/launch/replay/M01_BEACH.join.digests"
# The skirmish pair from the title (two online modules stepping together):
# its test writes both stored inputs from the pair fixture's presses and
# their stored lines under QOR_REPLAY_UPDATE.
QOR_REPLAY_UPDATE=1 ctest --test-dir "$dir" --output-on-failure -R '^SkirmishPairReplayOwnProcess\.TheStoredInputsPlayTheSkirmishFromTheTitleToBothConsolesResults$'
echo "wrote tests/launch/replay/SkirmishHost.input, SkirmishJoin.input and SkirmishPair.digests"
# The options replay on a stick holding a profile (a replay check's stick
# is empty): its test writes both modules' stored lines.
QOR_REPLAY_UPDATE=1 ctest --test-dir "$dir" --output-on-failure -R '^launch_tests\.FColdStartProcessTest$'
echo "wrote tests/launch/replay/Options.qoron.digests and Options.qoroff.digests"
# The offline build's whole run from the title to the tank map's end, on a
# stick whose profile has finished the beach: its test writes the stored
# lines.
QOR_REPLAY_UPDATE=1 ctest --test-dir "$dir" --output-on-failure -R '^launch_tests\.FPlayOfflineProcessTest$'
echo "wrote tests/launch/replay/PlayOffline.qoroff.digests"
# The main job's whole run (Play.input from the title screen, on an empty
# stick) in both modules: its test writes both modules' stored lines.
QOR_REPLAY_UPDATE=1 ctest --test-dir "$dir" --output-on-failure -R '^launch_tests\.FPlayProcessTest$'
echo "wrote tests/launch/replay/Play.qoron.digests and Play.qoroff.digests"
