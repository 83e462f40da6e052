/*
 * Hands each libFuzzer input to FuzzPackDirectory and returns its result unchanged.
 */
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	return FuzzPackDirectory(Data, Size);
}
