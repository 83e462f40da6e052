// libFuzzer target for saved games loaded into the sample mission, through
// LoadGame and travel's "load=" (RunSavedGameFuzzInput, tests/support/EngineFuzzTargets.h).
// A fatal stop of the loader is an orderly end of an input: the harness's
// core host leaves the input, and the next one starts a fresh object
// system. Build and run with scripts/fuzz.sh savedgame (leak detection off:
// the long jump skips the input's host destructors).
#include "core/base/CoreHost.h"
#include "core/base/FatalError.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/IniFuzzTargets.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace
{
	jmp_buf Escape;

	class FFuzzCoreHost : public FCoreHost
	{
	public:
		void BeforeFatalExit() override { longjmp(Escape, 1); }
	};
	FFuzzCoreHost FuzzCoreHost;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	SetCoreHost(&FuzzCoreHost);
	if (setjmp(Escape) == 0)
	{
		if (const char* Fault = RunSavedGameFuzzInput(Data, Size))
		{
			fprintf(stderr, "savedgame fuzz: %s\n", Fault);
			abort();
		}
	}
	else
	{
		CriticalError = 0;
		EndFuzzEngineWorld();
	}
	return 0;
}
