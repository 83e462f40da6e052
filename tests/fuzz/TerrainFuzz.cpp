// libFuzzer target for map packages holding terrains (RunTerrainFuzzInput,
// tests/fuzz/TerrainFuzzCheck.h): a damaged terrain is refused or left
// without geometry, an accepted one answers line and point checks over
// its area; a file the loader cannot read at all ends in an orderly fatal
// stop. Build and run with scripts/fuzz.sh terrain.
#include "tests/fuzz/EngineFuzzEntry.h"
#include "tests/fuzz/TerrainFuzzCheck.h"

ENGINE_FUZZ_ENTRY(RunTerrainFuzzInput, "terrain")
