// libFuzzer target for package files. A fatal stop of the loader is an
// orderly end of an input: the hook leaves the input, and the next one
// starts a fresh object system. Build and run with scripts/fuzz.sh package
// (leak detection off: the long jump skips the input's host destructors).
#include "tests/fuzz/FuzzTargets.h"
#include "core/base/FatalError.h"

#include <csetjmp>

namespace
{
	jmp_buf Escape;
	void LeaveInput() { longjmp(Escape, 1); }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	FatalExitHook = LeaveInput;
	if (setjmp(Escape) == 0)
		FuzzPackageLoad(Data, Size);
	else
		CriticalError = 0;
	return 0;
}
