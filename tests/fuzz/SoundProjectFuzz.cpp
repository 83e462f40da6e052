// libFuzzer target for sound project files: loaded, searched through, their
// bank sets and a bank loaded and unloaded, and unloaded again. Build and
// run with scripts/fuzz.sh soundproject.
#include "tests/fuzz/SoundProjectFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
	std::string GSoundProjectRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	GSoundProjectRoot = (std::filesystem::temp_directory_path() / ("qor_fuzz_soundproject_" + std::to_string(getpid()))).string();
	StartSoundProjectFuzz(GSoundProjectRoot);
	// Stopped before the output's statics go: their destruction would wait
	// on the audio thread.
	atexit([] { StopSoundProjectFuzz(); });
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunSoundProjectFuzzInput(GSoundProjectRoot, Data, Size))
	{
		fprintf(stderr, "soundproject fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
