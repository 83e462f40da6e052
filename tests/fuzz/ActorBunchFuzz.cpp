// libFuzzer target for actor-channel bunches: a run of bunches fed to a
// server-side and a client-side actor channel. Build and run with
// scripts/fuzz.sh actorbunch.
#include "tests/fuzz/ActorBunchFuzzCheck.h"
#include "tests/fuzz/WorldFuzzEntry.h"

namespace
{
	FActorBunchWorld World;
}

WORLD_FUZZ_ENTRY(World, RunActorBunchFuzzInput, "actor bunch")
