// libFuzzer target for multilayer records as sound data stores them:
// loaded in place, then their curves applied. Build and run with
// scripts/fuzz.sh multilayer.
#include "tests/fuzz/MultiLayerFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	SndMemInit();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunMultiLayerFuzzInput(Data, Size))
	{
		fprintf(stderr, "multilayer fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
