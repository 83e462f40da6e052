// libFuzzer target for network datagrams: a run of datagrams fed to a
// server connection whose control channel is open. Build and run with
// scripts/fuzz.sh netdatagram.
#include "tests/fuzz/NetDatagramFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	StartNetClasses();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunNetDatagramFuzzInput(Data, Size))
	{
		fprintf(stderr, "net datagram fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
