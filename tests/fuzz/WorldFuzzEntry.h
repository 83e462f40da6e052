#pragma once
// The libFuzzer entry of a target whose inputs all run in one world of its
// own (levels, connections and channels set up once): the engine's memory
// comes up and the world starts before the first input; an input that
// breaks a rule aborts with what it broke.
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>

#define WORLD_FUZZ_ENTRY(World, Run, Name) \
	extern "C" int LLVMFuzzerInitialize(int*, char***) \
	{ \
		StartFuzzEngine(); \
		if (!World.Start()) \
			abort(); \
		return 0; \
	} \
	extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) \
	{ \
		if (const char* Fault = Run(World, Data, Size)) \
		{ \
			fprintf(stderr, "%s fuzz: %s\n", Name, Fault); \
			abort(); \
		} \
		return 0; \
	}
