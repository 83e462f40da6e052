#!/usr/bin/env bash
# Boots a module on game data that lacks something a player can put right
# and checks that each boot says what is missing, in words:
#
#   scripts/check-missing-data-messages.sh MODULE DISC0 WORK
#
# MODULE is the program (qoroff, qoron), DISC0 the game data (the sample's
# disc folder, left as it is) and WORK a scratch folder for a changed copy
# of it. The boots: the plain start ("-ll -mdu") with no load stream (which
# then boots as "-mdu" alone does), a map that is not there, a map that is
# a link out of the game's folders, a system ini whose Paths are empty or
# refused (a control character, a ".." above the game's folders), a
# load stream cut short and a damaged ENGINE.U (both fatal exits).
set -uo pipefail
export LC_ALL=C

if [ $# -ne 3 ]; then
  echo "usage: $0 MODULE DISC0 WORK" >&2
  exit 2
fi
module="$1" disc="$2" work="$3"
failed=0
# The failures again at the end, shortly, where a tail of the output shows
# them.
failures=""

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
    # Not "printf | grep -q": grep leaving at its first match can cut the
    # writer off with SIGPIPE, which pipefail reports as no match.
    grep -qF -- "$line" <<< "$out" || missing=1
  done <<< "$text"
  if [ "$got" -ne "$status" ] || [ "$missing" -ne 0 ]; then
    printf 'FAILED %s (exit %s, wanted %s and "%s"):\n%s\n' "$name" "$got" "$status" "$text" "$out"
    failed=1
    failures+="FAILED $name (exit $got, wanted $status): $(printf '%s\n' "$out" | tail -n 8)"$'\n'

  else
    printf 'ok %s\n' "$name"
  fi
}

expect "plain start without a load stream" 0 "No load stream MENUMAP0.LIN
; level Menumap0," QOR_STATE_REPORT=1 QOR_RUN_FRAMES=2 --
# Without its stream the plain start reads the files exactly as a boot
# without "-ll" does: no package is named damaged, and the engine's state
# line is that boot's.
plain=$(env QOR_DISC0="$disc" QOR_STATE_REPORT=1 QOR_RUN_FRAMES=2 "$module" 2>&1)
files=$(env QOR_DISC0="$disc" QOR_STATE_REPORT=1 QOR_RUN_FRAMES=2 "$module" Menumap0.jexmap -mdu 2>&1)
if grep -q "damaged" <<< "$plain" ||
  [ "$(printf '%s\n' "$plain" | grep 'Engine state')" != "$(printf '%s\n' "$files" | grep 'Engine state')" ]; then
  printf 'FAILED plain start reads the files as a boot without -ll:\n%s\nwithout -ll:\n%s\n' "$plain" "$files"
  failed=1
  failures+="FAILED plain start reads the files as a boot without -ll: $(printf '%s\n' "$plain" | grep -E 'damaged|Engine state') / $(printf '%s\n' "$files" | grep 'Engine state')"$'\n'

else
  printf 'ok plain start reads the files as a boot without -ll\n'
fi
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
# A Paths entry that is refused says why.
for ini in "$system"/PSPGAME*.INI; do
  sed -i 's/^Paths=.*/Paths=..\/Ma\x01ps\/*.jexmap/' "$ini"
done
expect "Paths entry with a control character" 0 "../Ma?ps/M01_BEACH.jexmap holds a control character, which no file name may hold, so it is refused" -- M01_BEACH.jexmap -autoexit
for ini in "$system"/PSPGAME*.INI; do
  sed -i 's/^Paths=.*/Paths=..\/..\/..\/..\/Maps\/*.jexmap/' "$ini"
done
expect "Paths entry leading out" 0 "../../../../Maps/M01_BEACH.jexmap leads out of the game's folders, which is refused" -- M01_BEACH.jexmap -autoexit
for ini in "$system"/PSPGAME*.INI; do
  mv "$ini.kept" "$ini"
done
# A load stream cut short (recorded on a development host's copy) ends the
# replaying boot with its reason, not with packages named damaged.
host="$work/host0"
mkdir -p "$host"
cp -r "$system/." "$maps" "$host/"
rm -f "$host/MAPS/M01_BEACH.JEXMAP"
cp "$work/outside/M01_BEACH.JEXMAP" "$host/MAPS/"
env QOR_HOST0="$host" "$module" M01_BEACH.jexmap -HOST -sle -autoexit > /dev/null 2>&1
head -c 5000 "$host/M01_BEACH.LIN" > "$host/M01_BEACH.LIN.cut" && mv "$host/M01_BEACH.LIN.cut" "$host/M01_BEACH.LIN"
expect "load stream cut short" 0 "The load stream M01_BEACH.LIN does not fit the game's files: it ends before the load does" QOR_HOST0="$host" -- M01_BEACH.jexmap -HOST -ll -autoexit
printf 'not a package' > "$system/ENGINE.U"
expect "damaged ENGINE.U" 3 "Engine.u is damaged or is no package this engine reads" -- Menumap0.jexmap -autoexit
rm -rf "$work"
printf '%s' "$failures"
exit $failed
