// libFuzzer target for package files. A fatal stop of the loader is an
// orderly end of an input (tests/fuzz/FatalStopEscape.h), and the next one
// starts a fresh object system. Build and run with scripts/fuzz.sh package
// (leak detection off: the long jump skips the input's host destructors).
#include "tests/fuzz/FatalStopEscape.h"
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	RunEscapingFatalStops([&] { FuzzPackageLoad(Data, Size); });
	return 0;
}
