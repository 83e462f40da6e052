// libFuzzer target for sound bank files: loaded through a bank-mode
// project's bank layer until the load ends, then unloaded through it. Build and run with
// scripts/fuzz.sh soundbank.
#include "tests/fuzz/SoundBankFuzzCheck.h"
#include "tests/support/IniFuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
	std::string GSoundBankRoot;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	StartFuzzEngine();
	GSoundBankRoot = (std::filesystem::temp_directory_path() / ("qor_fuzz_soundbank_" + std::to_string(getpid()))).string();
	std::filesystem::create_directories(GSoundBankRoot + "/Sound");
	StartSoundBankFuzz(GSoundBankRoot);
	// Stopped before the output's statics go: their destruction would wait
	// on the audio thread, and the run would never end.
	atexit([] { StopSoundBankFuzz(); });
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunSoundBankFuzzInput(GSoundBankRoot, Data, Size))
	{
		fprintf(stderr, "soundbank fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
