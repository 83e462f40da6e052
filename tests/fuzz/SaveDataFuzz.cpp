// libFuzzer target for stored saves: the platform's check of PARAM.SFO and
// DATA.BIN, and the game's reading of the record the data lands in. Build
// and run with scripts/fuzz.sh savedata.
#include "tests/fuzz/SaveDataFuzzCheck.h"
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
	if (const char* Fault = RunSaveDataFuzzInput(Data, Size))
	{
		fprintf(stderr, "savedata fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
