// libFuzzer target for the host settings' texts (QOR_*), read by their
// readers (RunSettingsFuzzInput, tests/fuzz/SettingsFuzzCheck.h). Build
// and run with scripts/fuzz.sh settings.
#include "tests/fuzz/SettingsFuzzCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunSettingsFuzzInput(Data, Size))
	{
		fprintf(stderr, "settings fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
