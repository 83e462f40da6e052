// libFuzzer entry point; the body is shared with the corpus replay test.
#include "tests/support/IniFuzzTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunLocalizeFuzzInput(Data, Size))
	{
		fprintf(stderr, "localize fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
