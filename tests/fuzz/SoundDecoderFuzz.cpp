// libFuzzer target for coded sound data: IMA-ADPCM and block ADPCM streams
// decoded from a memory source, whole and cut, in random request sizes and
// with seeks. Build and run with scripts/fuzz.sh sounddecoder.
#include "tests/fuzz/SoundDecoderFuzzCheck.h"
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
	if (const char* Fault = RunSoundDecoderFuzzInput(Data, Size))
	{
		fprintf(stderr, "sounddecoder fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
