// libFuzzer target for menu documents: ".mgb" files opened through the
// game's runtime, their pages updated, drawn and given the menu keys.
// Build and run with scripts/fuzz.sh menudocument.
#include "tests/fuzz/MenuDocumentFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace
{
	FUiCanvas* FuzzCanvas = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	FuzzCanvas = new FUiCanvas();
	BuildGridMenuFontPage(FuzzCanvas->Pkg, "ORVEL\\Fuzz.MFT", 0, 64, 8);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunMenuDocumentFuzzInput(*FuzzCanvas, Data, Size))
	{
		fprintf(stderr, "menudocument fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
