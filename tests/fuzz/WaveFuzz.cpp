// libFuzzer target for RIFF WAVE sample data (the "TUMSA" sounds): the
// parse reads nothing outside the input and hands on only data bytes that
// are there. Build and run with scripts/fuzz.sh wave.
#include "tests/fuzz/WaveFuzzCheck.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (RunWaveFuzzInput(Data, Size))
		abort();
	return 0;
}
