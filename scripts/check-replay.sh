#!/usr/bin/env bash
# Plays a recorded input file through a module on the game data and checks
# that the state lines it prints every 60 frames are the same as the stored
# ones (written by an earlier run), playing it a second time when they are
# not to tell whether the replay repeats at all:
#
#   scripts/check-replay.sh [--update | --shade-last] MODULE MAP INPUT DIGESTS
#
# MODULE is the program (qoroff, qoron), MAP the map to boot (M01_BEACH,
# or a start URL with its file name: "SKR_SAMPLE.jexmap?Diff=0"), or "-" for a start without arguments (the player's cold start: the
# title screen and the memory stick's load), INPUT the recorded input (its
# frames are the run's frames) and DIGESTS
# the stored state lines. The game data is the folder in QOR_DISC0, else
# the build's sample disc beside MODULE (sample/disc0, as
# scripts/update-replay-digests.sh sets it); with neither the script stops
# at once (a module without its data would wait for a disc). A
# difference names the first frame that differs. With --update the lines
# of one run are written to DIGESTS instead (scripts/update-replay-digests.sh).
# Every frame is shaded, unless --shade-last is given: then only the frames
# that lead to the last state line are (QOR_DRAW_FROM), and those before
# them run their draw into the render device's unshaded interface. The
# state lines do not depend on the shading, so they are the stored ones,
# which come from a run that shades every frame (--update always does): a
# check for a replay whose frames other tests draw and look at, which
# spares shading them twice.
#
# The run is made repeatable by its settings: the input file gives every
# frame its step and controller state, QOR_SEED the random seed and
# QOR_LOCAL_TIME the local time; each run gets an empty memory stick of its
# own (what one run saves there never reaches the next). The frames do not wait out the main loop's
# shortest frame on the host's clock (QOR_REPLAY_NO_WAIT=1; the state lines
# are the same either way): QOR_REPLAY_NO_WAIT=0 in the environment plays
# them at the loop's pace.
set -euo pipefail
export LC_ALL=C
. "$(dirname "$0")/replay-env.sh"

update=0 shade_last=0
case "${1:-}" in
  --update) update=1; shift ;;
  --shade-last) shade_last=1; shift ;;
esac
if [ $# -ne 4 ]; then
  echo "usage: $0 [--update | --shade-last] MODULE MAP INPUT DIGESTS" >&2
  exit 2
fi
module="$1" map="$2" input="$(realpath "$3")" digests="$4"
if [ -z "${QOR_DISC0:-}" ]; then
  QOR_DISC0="$(dirname "$(realpath -m "$module")")/sample/disc0"
fi
if [ ! -d "$QOR_DISC0" ]; then
  echo "no game data in $QOR_DISC0: set QOR_DISC0 to the disc's folder (the build's is <build>/sample/disc0)" >&2
  exit 2
fi
export QOR_DISC0
every=60
frames=$(($(wc -l < "$input") - 1))
if [ "$frames" -lt 1 ]; then
  echo "no frames in $input" >&2
  exit 2
fi
# The first frame shaded: every one, or those after the last line but one.
draw_from=1
if [ "$shade_last" = 1 ] && [ "$frames" -gt "$every" ]; then
  draw_from=$(((frames / every - 1) * every + 1))
fi

# One run's state lines on standard output.
replay() {
  local out status=0 args=() stick
  stick="$(mktemp -d /tmp/qor-replay-stick.XXXXXX)"
  if [ "$map" != "-" ]; then
    args=("$map.jexmap")
    # A map given with its file name and options boots as it stands.
    case "$map" in *.jexmap*) args=("$map") ;; esac
  fi
  out=$(env -u QOR_RECORD_INPUT -u QOR_INPUT_RESUME -u QOR_EDRAM_FD -u QOR_FRAME_DIR -u QOR_WINDOW \
    QOR_REPLAY_NO_WAIT="${QOR_REPLAY_NO_WAIT:-1}" QOR_INPUT="$input" QOR_SEED="$QOR_REPLAY_SEED" QOR_LOCAL_TIME="$QOR_REPLAY_LOCAL_TIME" \
    QOR_STATE_REPORT=1 QOR_STATE_EVERY="$every" QOR_RUN_FRAMES="$frames" QOR_DRAW_FROM="$draw_from" QOR_MS0="$stick" \
    "$module" "${args[@]}") || status=$?
  rm -rf "$stick"
  if [ "$status" -ne 0 ]; then
    printf '%s\n' "$out" >&2
    echo "$module ${args[*]:-(no arguments)} ended with status $status" >&2
    return 1
  fi
  printf '%s\n' "$out" | grep '^Frame ' || true
}

# Names the first line where two lists of state lines differ.
first_difference() {
  local what="$1" expected="$2" got="$3"
  awk -v what="$what" '
    NR == FNR { want[FNR] = $0; n = FNR; next }
    { got[FNR] = $0; m = FNR }
    END {
      last = n > m ? n : m
      for (i = 1; i <= last; i++)
        if (want[i] != got[i]) {
          frame = (want[i] != "" ? want[i] : got[i])
          sub(/,.*/, "", frame)
          printf "%s: %s differs\n  expected: %s\n  got:      %s\n", what, frame, \
            (i <= n ? want[i] : "(no line)"), (i <= m ? got[i] : "(no line)")
          exit 1
        }
    }' <(printf '%s\n' "$expected") <(printf '%s\n' "$got")
}

first=$(replay)
if [ -z "$first" ]; then
  echo "$module printed no state lines" >&2
  exit 1
fi
if [ "$update" = 1 ]; then
  printf '%s\n' "$first" > "$digests"
  echo "wrote $(printf '%s\n' "$first" | wc -l) state lines to $digests"
  exit 0
fi
# The stored lines were written by an earlier run, so a run that gives
# them again has also shown the replay to be repeatable. A run that does
# not is played once more, to tell a replay that is not repeatable (the
# two runs differ) from one that changed.
if [ -f "$digests" ] && [ "$first" = "$(cat "$digests")" ]; then
  printf '%s\n' "$first"
  echo "replay of $map in $(basename "$module"): $(printf '%s\n' "$first" | wc -l) state lines as stored"
  exit 0
fi
second=$(replay)
printf '%s\n' "$first"
first_difference "a second run of the same replay" "$first" "$second"
if [ ! -f "$digests" ]; then
  echo "no stored state lines: $digests (scripts/update-replay-digests.sh writes them)" >&2
  exit 1
fi
first_difference "against $digests" "$(cat "$digests")" "$first"
