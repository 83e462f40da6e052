// libFuzzer target for MultiTrack streams: a stream routed to 2 to 8
// registered readers in random request sizes. Build and run with
// scripts/fuzz.sh multitrack.
#include "tests/fuzz/MultiTrackFuzzCheck.h"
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
	if (const char* Fault = RunMultiTrackFuzzInput(Data, Size))
	{
		fprintf(stderr, "multitrack fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
