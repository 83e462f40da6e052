// libFuzzer target for a host's advertised description as the skirmish
// lobby reads it, the join page builds its URL from it and a client's
// setup page follows it (tests/fuzz/LobbyDescriptionFuzzCheck.h). Build and run with
// scripts/fuzz.sh lobby_description.
#include "tests/fuzz/LobbyDescriptionFuzzCheck.h"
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
	if (const char* Fault = RunLobbyDescriptionFuzzInput(Data, Size))
	{
		fprintf(stderr, "lobby description fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
