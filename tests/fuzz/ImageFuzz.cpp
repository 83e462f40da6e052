// libFuzzer target for memory images: every input goes through the
// loader's checking pass (never a restore), which must answer, and must
// leave memory alone. Build and run with scripts/fuzz.sh image.
#include "tests/fuzz/ImageFuzzCheck.h"

#include "platform/MemoryMap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	PlatformMapMemory();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FImageCheckResult Result = CheckImageInput(Data, Size);
	if (!Result.Untouched || !Result.Answered)
	{
		fprintf(stderr, "image fuzz: %s\n", !Result.Untouched ? "memory changed" : "no reason given");
		abort();
	}
	return 0;
}
