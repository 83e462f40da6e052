// libFuzzer target for ATRAC3plus streams: the RIFF container at the head
// of the stream buffer and the buffer's refills, with the fake codec.
// Build and run with scripts/fuzz.sh atrac3container.
#include "tests/fuzz/Atrac3ContainerFuzzCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunAtrac3ContainerFuzzInput(Data, Size))
	{
		fprintf(stderr, "atrac3container fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
