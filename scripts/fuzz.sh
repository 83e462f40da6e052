#!/usr/bin/env bash
# Builds one libFuzzer target with clang through CMake (build/fuzz, option
# QOR_FUZZ: AddressSanitizer and UndefinedBehaviorSanitizer on every
# library), then runs it for the given seconds on its seed corpus
# tests/fuzz/corpus/<Seed>. New inputs go to build/fuzz/<target>/corpus;
# crash inputs and logs land in build/fuzz/<target>.
#   scripts/fuzz.sh TARGET [seconds] [more libFuzzer options...]
# Targets: those of the list "targets" below (the usage line prints them).
#   scripts/fuzz.sh all [seconds] [more libFuzzer options...]
# runs every target in turn for the given seconds each and reports how each
# one ended (a target must end by itself: one that runs far past its time
# is stopped and reported as such); it fails when any did not end cleanly.
set -euo pipefail
cd "$(dirname "$0")/.."
configure_fuzz_build() {
  if [ ! -f build/fuzz/build.ninja ]; then
    CC="${CC_FUZZ:-clang}" CXX="${CXX_FUZZ:-clang++}" \
      cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_FUZZ=ON -DQOR_BENCH=OFF >/dev/null
  fi
}
targets=(codec ini localize pack linearload package wave image savedata subtitle commandline bootimage gelist model
  displaylistcache font mappackage savedgame texturepackage inputfile missionlist netdatagram mesh keybindings
  lobbydatagram terrain sounddecoder actorbunch controllines multitrack atrac3container multilayer soundbank eventtable
  soundproject soundmaps demofile scriptpackage filechannel cachereload settings menufont menudocument loadsave_command options_record
  lobby_description
  hudtext)
if [ "${1:-}" = all ]; then
  shift
  seconds="${1:-60}"
  [ $# -gt 0 ] && shift
  case "$seconds" in ''|*[!0-9]*) echo "usage: scripts/fuzz.sh all [seconds] [libFuzzer options]" >&2; exit 2 ;; esac
  # Every target is built first, so that the time of each run is its own.
  scripts/setup.sh
  configure_fuzz_build
  cmake --build build/fuzz --target fuzz_all -- -j"${FUZZ_BUILD_JOBS:-4}"
  failed=0
  for t in "${targets[@]}"; do
    mkdir -p build/fuzz
    log="build/fuzz/$t.run.log"
    start=$(date +%s)
    # A run that outlives its time by far does not end by itself.
    status=0
    timeout -s KILL $((seconds + 300)) "$0" "$t" "$seconds" "$@" > "$log" 2>&1 || status=$?
    took=$(( $(date +%s) - start ))
    if [ "$status" = 0 ]; then
      echo "fuzz $t: ended by itself after ${took} s, no finding ($(grep -o 'Done [0-9]* runs' "$log" | tail -1))"
    elif [ "$status" = 137 ]; then
      echo "fuzz $t: did not end by itself; stopped after ${took} s (log: $log)"; failed=1
    else
      echo "fuzz $t: ended with status $status after ${took} s (log: $log)"; failed=1
    fi
  done
  exit "$failed"
fi
usage="usage: scripts/fuzz.sh $(IFS='|'; echo "${targets[*]}") [seconds] [libFuzzer options]"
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
  menufont)   seed=MenuFont ;;
  menudocument) seed=MenuDocument ;;
  hudtext)    seed=HudText ;;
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
  loadsave_command) seed=LoadSaveCommand ;;
  options_record) seed=OptionsRecord ;;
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
  lobby_description) seed=LobbyDescription ;;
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
configure_fuzz_build
jobs="${FUZZ_BUILD_JOBS:-4}"
cmake --build "$out" --target "fuzz_$target" -- -j"$jobs"

# Run inside the target's folder: crash inputs and the logs of -jobs land there.
seeddir="$PWD/tests/fuzz/corpus/$seed"
mkdir -p "$out/$target/corpus"
cd "$out/$target"
exec ../tests/fuzz/"fuzz_$target" -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
  ${extra[@]:+"${extra[@]}"} "$@" corpus "$seeddir"
