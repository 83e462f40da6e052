// libFuzzer target for the key bindings of the user ini, loaded and run as
// the engine's input object loads and runs them
// (tests/fuzz/KeyBindingsFuzzCheck.h). Build and run with scripts/fuzz.sh
// keybindings.
#include "tests/fuzz/KeyBindingsFuzzCheck.h"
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
	if (const char* Fault = RunKeyBindingsFuzzInput(Data, Size))
	{
		fprintf(stderr, "key bindings fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
