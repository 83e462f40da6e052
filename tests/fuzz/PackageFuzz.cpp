// libFuzzer target for package files. A fatal stop of the loader is an
// orderly end of an input: the harness's core host leaves the input, and
// the next one starts a fresh object system. Build and run with
// scripts/fuzz.sh package (leak detection off: the long jump skips the
// input's host destructors).
#include "tests/fuzz/FuzzTargets.h"
#include "core/base/CoreHost.h"
#include "core/base/FatalError.h"

#include <csetjmp>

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	SetCoreHost(&FuzzCoreHost);
	if (setjmp(Escape) == 0)
		FuzzPackageLoad(Data, Size);
	else
		CriticalError = 0;
	return 0;
}
