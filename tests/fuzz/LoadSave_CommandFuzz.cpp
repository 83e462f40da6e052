// libFuzzer target for the "LOADSAVE" command lines of the profile and
// save-game manager (tests/fuzz/LoadSaveCommandFuzzCheck.h). Build and
// run with scripts/fuzz.sh loadsave_command.
#include "tests/fuzz/LoadSaveCommandFuzzCheck.h"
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
	if (const char* Fault = RunLoadSaveCommandFuzzInput(Data, Size))
	{
		fprintf(stderr, "loadsave command fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
