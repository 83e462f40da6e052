// libFuzzer target for the command line and the travel URLs read from it
// (and stored ones). Build and run with scripts/fuzz.sh commandline.
#include "tests/fuzz/CommandLineFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	SetFuzzUrlDefaults();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunCommandLineFuzzInput(Data, Size))
	{
		fprintf(stderr, "commandline fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
