// libFuzzer target for map and script packages loaded with the engine's
// classes (RunMapPackageFuzzInput, tests/support/EngineFuzzTargets.h).
// Build and run with scripts/fuzz.sh mappackage.
#include "tests/fuzz/EngineFuzzEntry.h"

ENGINE_FUZZ_ENTRY(RunMapPackageFuzzInput, "mappackage")
