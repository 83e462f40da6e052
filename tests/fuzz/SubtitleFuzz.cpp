// libFuzzer target for movie subtitles: the subtitle text and the glyph
// map parsed, played and drawn. Build and run with scripts/fuzz.sh
// subtitle.
#include "tests/fuzz/SubtitleFuzzCheck.h"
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
	if (const char* Fault = RunSubtitleFuzzInput(Data, Size))
	{
		fprintf(stderr, "subtitle fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
