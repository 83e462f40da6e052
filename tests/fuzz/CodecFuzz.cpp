// libFuzzer target for the codecs: every input is decoded by the download
// chain and by each codec alone (which must end cleanly, refused or not)
// and must come back unchanged through the chain's encode and decode.
// Build and run with scripts/fuzz.sh.
#include "tests/fuzz/CodecFuzzCheck.h"

#include "core/base/Crc.h"
#include "core/base/HeapAllocator.h"
#include "platform/MemoryMap.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	PlatformMapMemory();
	InitCrcTables();
	InitEngineHeap();
	// Small enough to keep every run quick; large enough for several blocks.
	CodecDecodeLimit = 512 * 1024;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size > 1024 * 1024)
		return 0;
	FCodecCheckResult Result = CheckCodecInput(Data, (INT)Size);
	if (!Result.Consistent || !Result.RoundTripped)
		abort();
	return 0;
}
