// libFuzzer target for the engine's script package run on the sample
// mission: every actor's script functions and states under the lowered
// runaway-loop limit (RunScriptPackageFuzzInput,
// tests/support/EngineFuzzTargets.h). Build and run with
// scripts/fuzz.sh scriptpackage.
#include "tests/fuzz/EngineFuzzEntry.h"

ENGINE_FUZZ_ENTRY(RunScriptPackageFuzzInput, "scriptpackage")
