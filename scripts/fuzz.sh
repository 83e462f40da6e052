#!/usr/bin/env bash
# Builds one fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) straight from the sources it needs, then runs
# it. New inputs go to build/fuzz/<target>/corpus; tests/fuzz/corpus/<seed>
# is the seed.
#   scripts/fuzz.sh TARGET [seconds] [more libFuzzer options...]
# Targets: codec, ini, localize, pack, linearload, package.
set -euo pipefail
extra=()
cd "$(dirname "$0")/.."
target="${1:-}"
case "$target" in
  codec)      entry=tests/fuzz/CodecFuzz.cpp;          seed=codec;         support=() ;;
  ini)        entry=tests/fuzz/IniFuzz.cpp;            seed=ini;           support=(IniFuzzTargets MemoryFileManager EngineFixture) ;;
  localize)   entry=tests/fuzz/LocalizeFuzz.cpp;       seed=localize;      support=(IniFuzzTargets MemoryFileManager EngineFixture) ;;
  pack)       entry=tests/fuzz/PackDirectoryFuzz.cpp;  seed=PackDirectory; support=(PackFuzzTargets MemoryFileManager EngineFixture PackBuilder) ;;
  linearload) entry=tests/fuzz/LinearLoadFuzz.cpp;     seed=LinearLoad;    support=(PackFuzzTargets MemoryFileManager EngineFixture PackBuilder) ;;
  package)    entry=tests/fuzz/PackageFuzz.cpp;        seed=PackageLoad;   support=(PackageFuzzTarget PackageFixture MemoryFileManager ObjectFixture EngineFixture)
              # A fatal stop leaves its input by a long jump, which skips the
              # host destructors of that input: leaks are not findings here.
              export ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0"
              extra=(-detect_leaks=0) ;;
  *) echo "usage: scripts/fuzz.sh codec|ini|localize|pack|linearload|package [seconds] [libFuzzer options]" >&2; exit 2 ;;
esac
shift
extra=("${extra[@]:-}")
seconds="${1:-60}"
[ $# -gt 0 ] && shift
cxx="${CXX_FUZZ:-clang++}"
out=build/fuzz
mkdir -p "$out/obj" "$out/$target/corpus"

flags=(-std=c++20 -O1 -g -I. -fno-omit-frame-pointer -fno-pie -fno-strict-aliasing -ffp-contract=off
       -Wno-invalid-offsetof
       -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined -DQOR_SANITIZE=1)

# The engine libraries and the test support the target needs (rebuilt when
# their source is newer), then the target.
srcs=(core/*.cpp platform/*.cpp)
for s in "${support[@]}"; do srcs+=("tests/support/$s.cpp"); done
objs=()
pids=()
for src in "${srcs[@]}"; do
  obj="$out/obj/$(echo "$src" | tr / _).o"
  objs+=("$obj")
  if [ ! "$obj" -nt "$src" ] || [ -n "$(find core platform tests/support -name '*.h' -newer "$obj")" ]; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj" &
    pids+=($!)
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
"$cxx" "${flags[@]}" -fsanitize=fuzzer "$entry" "${objs[@]}" \
  -no-pie -Wl,-Ttext-segment=0x50000000 -pthread -lz -o "$out/$target/fuzz"

# Run inside the target's folder: crash inputs and the logs of -jobs land there.
seeddir="$PWD/tests/fuzz/corpus/$seed"
cd "$out/$target"
exec ./fuzz -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
  ${extra[@]:+"${extra[@]}"} "$@" corpus "$seeddir"
