// libFuzzer target for packages of textures, palettes and cubemaps
// (RunTexturePackageFuzzInput, tests/support/EngineFuzzTargets.h). Build and
// run with scripts/fuzz.sh texturepackage.
#include "tests/fuzz/EngineFuzzEntry.h"

ENGINE_FUZZ_ENTRY(RunTexturePackageFuzzInput, "texturepackage")
