// libFuzzer target for event table files: a map's names loaded, looked up
// and unloaded. Build and run with scripts/fuzz.sh eventtable.
#include "tests/fuzz/EventTableFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
	std::string GEventTableRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	GEventTableRoot = (std::filesystem::temp_directory_path() / ("qor_fuzz_eventtable_" + std::to_string(getpid()))).string();
	std::filesystem::create_directories(GEventTableRoot + "/Sound");
	StartSoundFuzzData(GEventTableRoot);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunEventTableFuzzInput(GEventTableRoot, Data, Size))
	{
		fprintf(stderr, "eventtable fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
