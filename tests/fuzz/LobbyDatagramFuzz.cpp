// libFuzzer target for ad hoc lobby datagrams: a run of datagrams from a
// few consoles fed to a session that browses, has joined or hosts. Build
// and run with scripts/fuzz.sh lobbydatagram.
#include "tests/fuzz/LobbyDatagramFuzzCheck.h"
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
	if (const char* Fault = RunLobbyDatagramFuzzInput(Data, Size))
	{
		fprintf(stderr, "lobby datagram fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
