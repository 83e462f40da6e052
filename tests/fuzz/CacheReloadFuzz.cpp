// libFuzzer target for the resume's reload of the display-list cache's
// arenas from its ".DSL" file (RunCacheReloadFuzzInput,
// tests/fuzz/CacheReloadFuzzCheck.h). Build and run with
// scripts/fuzz.sh cachereload.
#include "tests/fuzz/CacheReloadFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunCacheReloadFuzzInput(Data, Size))
	{
		fprintf(stderr, "cache reload fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
