// libFuzzer target for menu fonts: ".MFT" files and their TGA pages loaded
// by the runtime's own loader and as the game's menu font, every character
// measured and a run drawn into a recording batcher. Build and run with
// scripts/fuzz.sh menufont.
#include "devkit/menu/MenuFontWriter.h"
#include "tests/fuzz/MenuFontFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"
#include "core/object/CoreClasses.h"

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
	// The page texture the fuzzed fonts' first page is looked up by.
	BuildGridMenuFontPage(FuzzCanvas->Pkg, "MENU\\Fuzz.mft", 0, 64, 8);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunMenuFontFuzzInput(*FuzzCanvas, Data, Size))
	{
		fprintf(stderr, "menufont fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
