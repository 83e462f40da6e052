#!/usr/bin/env bash
# ThreadSanitizer over the threads of the graphics engine (the engine's own
# thread and the pixel workers) beside the game's:
#   scripts/tsan.sh
# builds the offline module and the platform and render-device tests in
# build/tsan with -fsanitize=thread, plays the stored M01_BEACH replay (its
# 600 frames, state lines checked against the stored digests) with four
# graphics threads, then runs the tests that draw on several threads. Any
# report fails the run (halt_on_error). Not part of scripts/test.sh: the
# build and the run take minutes. QOR_JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/tsan
tsan=-fsanitize=thread
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_BENCH=OFF -DQOR_LINE_DEBUG_INFO=ON \
  "-DCMAKE_C_FLAGS=$tsan" "-DCMAKE_CXX_FLAGS=$tsan" "-DCMAKE_EXE_LINKER_FLAGS=$tsan" >/dev/null
cmake --build "$dir" --target qoroff platform_tests render_psp_tests sample_data -- -j"${QOR_JOBS:-$(nproc)}"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export QOR_GRAPHICS_THREADS=4
QOR_DISC0="$PWD/$dir/sample/disc0" bash scripts/check-replay.sh "$dir/qoroff" M01_BEACH \
  tests/launch/replay/M01_BEACH.input tests/launch/replay/M01_BEACH.qoroff.digests
(cd "$dir/tests" && ./platform_tests --gtest_brief=1 --gtest_filter='GeSpanRoutineTest.*:GeGoldenTest.*:GeDrawBatchTest.*:GeWorkersTest.*')
(cd "$dir/tests" && ./render_psp_tests --gtest_brief=1 \
  --gtest_filter='PSPPostProcessTest.*:PSPDrawFrameTest.*:TerrainDrawTest.*:SkinnedDrawTest.*:ParticleDrawTest.*')
echo "tsan: no reports"
