// libFuzzer target for actor-channel bunches: a run of bunches fed to a
// server-side and a client-side actor channel. Build and run with
// scripts/fuzz.sh actorbunch.
#include "tests/fuzz/ActorBunchFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace
{
	FActorBunchWorld World;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	if (!World.Start())
		abort();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunActorBunchFuzzInput(World, Data, Size))
	{
		fprintf(stderr, "actor bunch fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
