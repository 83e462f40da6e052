// libFuzzer target for demo files: each input played as a ".dem" file by
// a demo pending level and its driver. Build and run with scripts/fuzz.sh
// demofile.
#include "tests/fuzz/DemoFileFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace
{
	FDemoFileWorld World;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	if (!World.Start())
		abort();
	// Stopped before the in-memory files it writes its ini into go.
	atexit([] { World.Stop(); });
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunDemoFileFuzzInput(World, Data, Size))
	{
		fprintf(stderr, "demo file fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
