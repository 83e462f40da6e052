// libFuzzer target for the file channel's bunches, on the server's side
// (requests) and the client's (the file's data, checked and kept in the
// cache when the channel ends) (RunFileChannelFuzzInput,
// tests/support/FileChannelWorld.h). Build and run with
// scripts/fuzz.sh filechannel.
#include "tests/support/FileChannelWorld.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace
{
	FFileChannelWorld World;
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
	if (const char* Fault = RunFileChannelFuzzInput(World, Data, Size))
	{
		fprintf(stderr, "file channel fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
