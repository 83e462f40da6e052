// libFuzzer target for display lists: the input is run as a list by the
// host's graphics engine. Build and run with scripts/fuzz.sh gelist.
#include "tests/fuzz/GeListFuzzCheck.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunGeListFuzzInput(Data, Size))
	{
		fprintf(stderr, "gelist fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
