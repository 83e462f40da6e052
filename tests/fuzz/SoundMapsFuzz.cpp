// libFuzzer target for sound maps files: a map-mode project loads the maps
// and the fix, changes submaps and unloads them. Build and run with
// scripts/fuzz.sh soundmaps.
#include "tests/fuzz/SoundMapsFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
	std::string GSoundMapsRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	GSoundMapsRoot = (std::filesystem::temp_directory_path() / ("qor_fuzz_soundmaps_" + std::to_string(getpid()))).string();
	StartSoundMapsFuzz(GSoundMapsRoot);
	// Stopped before the output's statics go: their destruction would wait
	// on the audio thread.
	atexit([] { StopSoundMapsFuzz(); });
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunSoundMapsFuzzInput(GSoundMapsRoot, Data, Size))
	{
		fprintf(stderr, "soundmaps fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
