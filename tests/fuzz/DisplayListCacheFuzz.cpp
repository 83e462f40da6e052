// libFuzzer target for the display-list cache's files, read as ".DSX"
// chunks and as the plain ".DSL" stream. Build and run with
// scripts/fuzz.sh dlcache.
#include "tests/fuzz/DisplayListCacheFuzzCheck.h"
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
	if (const char* Fault = RunDisplayListCacheFuzzInput(Data, Size))
	{
		fprintf(stderr, "dlcache fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
