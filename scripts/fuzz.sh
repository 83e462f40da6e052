#!/usr/bin/env bash
# Builds the codec fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) straight from the sources it needs, then runs
# it. New inputs go to build/fuzz/corpus; tests/fuzz/corpus is the seed.
#   scripts/fuzz.sh [seconds] [more libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[ $# -gt 0 ] && shift
cxx="${CXX_FUZZ:-clang++}"
out=build/fuzz
mkdir -p "$out/obj" "$out/corpus"

flags=(-std=c++20 -O1 -g -I. -fno-omit-frame-pointer -fno-pie -fno-strict-aliasing -ffp-contract=off
       -fsanitize=address,undefined -fno-sanitize-recover=undefined -DQOR_SANITIZE=1)

# The engine libraries (rebuilt when their source is newer), then the target.
objs=()
pids=()
for src in core/*.cpp platform/*.cpp; do
  obj="$out/obj/$(echo "$src" | tr / _).o"
  objs+=("$obj")
  if [ ! "$obj" -nt "$src" ] || [ -n "$(find core platform -name '*.h' -newer "$obj")" ]; then
    "$cxx" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj" &
    pids+=($!)
  fi
done
for pid in "${pids[@]}"; do wait "$pid"; done
"$cxx" "${flags[@]}" -fsanitize=fuzzer tests/fuzz/CodecFuzz.cpp "${objs[@]}" \
  -no-pie -Wl,-Ttext-segment=0x10000000 -pthread -o "$out/codec_fuzz"

# Run inside the output folder: crash inputs and the logs of -jobs land there.
seed="$PWD/tests/fuzz/corpus"
cd "$out"
exec ./codec_fuzz -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
  "$@" corpus "$seed"
