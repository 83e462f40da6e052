#pragma once
// The libFuzzer entry of a target that loads packages with the engine's
// classes (tests/support/EngineFuzzTargets.h, tests/fuzz/MeshFuzzCheck.h):
// the engine's memory comes up once; an input that breaks a rule aborts with
// what it broke; one that ends in a fatal stop leaves the engine's globals
// as the next input needs them.
#include "tests/fuzz/FatalStopEscape.h"
#include "tests/support/EngineFuzzTargets.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

#define ENGINE_FUZZ_ENTRY(Run, Name) \
	extern "C" int LLVMFuzzerInitialize(int*, char***) \
	{ \
		StartFuzzEngine(); \
		return 0; \
	} \
	extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) \
	{ \
		const char* Fault = nullptr; \
		if (!RunEscapingFatalStops([&] { Fault = Run(Data, Size); })) \
			EndFuzzEngineWorld(); \
		if (Fault) \
		{ \
			fprintf(stderr, "%s fuzz: %s\n", Name, Fault); \
			abort(); \
		} \
		return 0; \
	}
