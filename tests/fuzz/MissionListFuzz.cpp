// libFuzzer target for the mission list's values as the boot reads them
// to name a map's loading image (tests/fuzz/MissionListFuzzCheck.h).
// Build and run with scripts/fuzz.sh missionlist.
#include "tests/fuzz/MissionListFuzzCheck.h"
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
	if (const char* Fault = RunMissionListFuzzInput(Data, Size))
	{
		fprintf(stderr, "mission list fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
