#!/usr/bin/env bash
# Boots a module on game data that lacks something a player can put right
# and checks that each boot says what is missing, in words:
#
#   scripts/check-missing-data-messages.sh MODULE DISC0 WORK
#
# MODULE is the program (qoroff, qoron), DISC0 the game data (the sample's
# disc folder, left as it is) and WORK a scratch folder for a changed copy
# of it. The boots: the plain start ("-ll -mdu") with no load stream, a map
# that is not there, a map that is a link out of the game's folders, a
# system ini whose Paths are empty, and a damaged ENGINE.U (a fatal exit).
set -uo pipefail
export LC_ALL=C

if [ $# -ne 3 ]; then
  echo "usage: $0 MODULE DISC0 WORK" >&2
  exit 2
fi
module="$1" disc="$2" work="$3"
failed=0

# expect NAME STATUS TEXTS [ENV...] -- ARGS...: the boot ends with STATUS
# and its output holds each line of TEXTS.
expect() {
  local name="$1" status="$2" text="$3"
  shift 3
  local env=()
  while [ "$1" != "--" ]; do
    env+=("$1")
    shift
  done
  shift
  local out got
  out=$(env QOR_DISC0="$disc" "${env[@]}" "$module" "$@" 2>&1)
  got=$?
  local missing=0 line
  while IFS= read -r line; do
    printf '%s\n' "$out" | grep -qF -- "$line" || missing=1
  done <<< "$text"
  if [ "$got" -ne "$status" ] || [ "$missing" -ne 0 ]; then
    printf 'FAILED %s (exit %s, wanted %s and "%s"):\n%s\n' "$name" "$got" "$status" "$text" "$out"
    failed=1
  else
    printf 'ok %s\n' "$name"
  fi
}

expect "plain start without a load stream" 0 "No load stream MENUMAP0.LIN
; level Menumap0," QOR_STATE_REPORT=1 QOR_RUN_FRAMES=2 --
expect "map not there" 0 "NoSuch.jexmap is not in the game's folders (looked for in ../Maps/*.jexmap" -- NoSuch.jexmap -autoexit

rm -rf "$work"
mkdir -p "$work/outside"
cp -r "$disc" "$work/disc0"
maps="$work/disc0/PSP_GAME/USRDIR/MAPS"
system="$work/disc0/PSP_GAME/USRDIR/SYSTEM"
mv "$maps/M01_BEACH.JEXMAP" "$work/outside/"
ln -s "$work/outside/M01_BEACH.JEXMAP" "$maps/M01_BEACH.JEXMAP"
disc="$work/disc0"
expect "map linked outside" 0 "../Maps/M01_BEACH.jexmap is a link that leads out of the game's folders, which is refused" -- M01_BEACH.jexmap -autoexit
for ini in "$system"/PSPGAME*.INI; do
  cp "$ini" "$ini.kept"
  sed -i 's/^Paths=.*/Paths=/' "$ini"
done
expect "empty Paths" 0 "the system ini lists no Paths to look in" -- M01_BEACH.jexmap -autoexit
for ini in "$system"/PSPGAME*.INI; do
  mv "$ini.kept" "$ini"
done
printf 'not a package' > "$system/ENGINE.U"
expect "damaged ENGINE.U" 3 "Engine.u is damaged or is no package this engine reads" -- Menumap0.jexmap -autoexit
rm -rf "$work"
exit $failed
