#!/usr/bin/env bash
# Builds one libFuzzer target with clang through CMake (build/fuzz, option
# QOR_FUZZ: AddressSanitizer and UndefinedBehaviorSanitizer on every
# library), then runs it for the given seconds on its seed corpus
# tests/fuzz/corpus/<Seed>. New inputs go to build/fuzz/<target>/corpus;
# crash inputs and logs land in build/fuzz/<target>.
#   scripts/fuzz.sh TARGET [seconds] [more libFuzzer options...]
# Targets: codec, ini, localize, pack, linearload, package, wave, image,
# savedata, subtitle, commandline, bootimage, gelist, model, displaylistcache, font,
# mappackage, savedgame, texturepackage, inputfile, missionlist, netdatagram,
# mesh, keybindings, lobbydatagram, terrain, sounddecoder, actorbunch, multitrack,
# atrac3container, multilayer, soundbank, eventtable, soundproject, controllines, soundmaps, demofile,
# scriptpackage, filechannel, cachereload, settings.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: scripts/fuzz.sh codec|ini|localize|pack|linearload|package|wave|image|savedata|subtitle|commandline|bootimage|gelist|model|displaylistcache|font|mappackage|savedgame|texturepackage|inputfile|missionlist|netdatagram|mesh|keybindings|lobbydatagram|terrain|sounddecoder|actorbunch|controllines|multitrack|atrac3container|multilayer|soundbank|eventtable|soundproject|soundmaps|demofile|scriptpackage|filechannel|cachereload|settings [seconds] [libFuzzer options]"
target="${1:-}"
extra=()
case "$target" in
  codec)      seed=codec ;;
  ini)        seed=ini ;;
  localize)   seed=localize ;;
  pack)       seed=PackDirectory ;;
  linearload) seed=LinearLoad ;;
  package)    seed=PackageLoad
              # A fatal stop leaves its input by a long jump, which skips the
              # host destructors of that input: leaks are not findings here.
              export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
              extra=(-detect_leaks=0) ;;
  wave)       seed=Wave ;;
  image)      seed=MemoryImage ;;
  savedata)   seed=SaveData ;;
  subtitle)   seed=Subtitle ;;
  commandline) seed=CommandLine ;;
  bootimage)  seed=BootImage ;;
  gelist)     seed=GeList ;;
  model)      seed=Model ;;
  displaylistcache) seed=DisplayListCache ;;
  font)       seed=Font ;;
  mappackage|savedgame|texturepackage)
              case "$target" in
                mappackage) seed=MapPackage ;;
                savedgame) seed=SavedGame ;;
                *) seed=TexturePackage ;;
              esac
              # As for package (a fatal stop leaves by a long jump); the
              # sample's engine package is longer than the common limit.
              export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
              extra=(-detect_leaks=0 -max_len=1048576) ;;
  inputfile)  seed=InputFile ;;
  missionlist) seed=MissionList ;;
  netdatagram) seed=NetDatagram ;;
  controllines) seed=ControlLines
              # As for actorbunch: the server level and its packages stay
              # loaded for the process.
              export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
              extra=(-detect_leaks=0) ;;
  mesh)       seed=Mesh
              # As for package (a fatal stop leaves by a long jump); its
              # seeds fit the common length limit.
              export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
              extra=(-detect_leaks=0) ;;
  keybindings) seed=KeyBindings ;;
  lobbydatagram) seed=LobbyDatagram ;;
  terrain)    seed=Terrain
              # As for mesh.
              export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
              extra=(-detect_leaks=0) ;;
  sounddecoder) seed=SoundDecoder ;;
  actorbunch) seed=ActorBunch
              # The two levels and their packages stay loaded for the
              # process, so what they hold at its exit is not a finding.
              export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
              extra=(-detect_leaks=0) ;;
  multitrack) seed=MultiTrack ;;
  atrac3container) seed=Atrac3Container ;;
  multilayer) seed=MultiLayer ;;
  soundbank)  seed=SoundBank ;;
  eventtable) seed=EventTable ;;
  soundproject) seed=SoundProject ;;
  soundmaps)  seed=SoundMaps ;;
  demofile)   seed=DemoFile
              # As for actorbunch: the playing level and its packages stay
              # loaded for the process.
              export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
              extra=(-detect_leaks=0) ;;
  scriptpackage) seed=ScriptPackage
              # As for mappackage: the engine package is longer than the
              # common limit, and a fatal stop leaves by a long jump.
              export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
              extra=(-detect_leaks=0 -max_len=1048576) ;;
  filechannel) seed=FileChannel
              # As for actorbunch: the two ends stay for the process.
              export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
              extra=(-detect_leaks=0) ;;
  cachereload) seed=CacheReload ;;
  settings)   seed=Settings ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
shift
seconds="${1:-60}"
[ $# -gt 0 ] && shift
case "$seconds" in ''|*[!0-9]*) echo "$usage" >&2; exit 2 ;; esac

scripts/setup.sh
out=build/fuzz
if [ ! -f "$out/build.ninja" ]; then
  CC="${CC_FUZZ:-clang}" CXX="${CXX_FUZZ:-clang++}" \
    cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_FUZZ=ON -DQOR_BENCH=OFF >/dev/null
fi
jobs="${FUZZ_BUILD_JOBS:-4}"
cmake --build "$out" --target "fuzz_$target" -- -j"$jobs"

# Run inside the target's folder: crash inputs and the logs of -jobs land there.
seeddir="$PWD/tests/fuzz/corpus/$seed"
mkdir -p "$out/$target/corpus"
cd "$out/$target"
exec ../tests/fuzz/"fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
  ${extra[@]:+"${extra[@]}"} "$@" corpus "$seeddir"
