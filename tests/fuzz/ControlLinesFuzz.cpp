// libFuzzer target for control-channel lines: each input's lines fed to a
// server level's client connection and to a pending level. Build and run
// with scripts/fuzz.sh controllines.
#include "tests/fuzz/ControlLinesFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace
{
	FControlLinesWorld World;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	if (!World.Start())
		abort();
	// Stopped before the statics it uses go (the in-memory files its ini
	// writes to at its end).
	atexit([] { World.Stop(); });
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunControlLinesFuzzInput(World, Data, Size))
	{
		fprintf(stderr, "control lines fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
