// libFuzzer target for saved games loaded into the sample mission, through
// LoadGame and travel's "load=" (RunSavedGameFuzzInput,
// tests/support/EngineFuzzTargets.h). Build and run with scripts/fuzz.sh
// savedgame.
#include "tests/fuzz/EngineFuzzEntry.h"

ENGINE_FUZZ_ENTRY(RunSavedGameFuzzInput, "savedgame")
