// libFuzzer target for records from outside: each input is a boot copy of
// the options record that a menu manager takes and applies. Build and run
// with scripts/fuzz.sh options_record.
#include "tests/fuzz/OptionsRecordFuzzCheck.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
	// The warnings of the record check, not shown.
	class FQuietWarnings : public FFeedbackContext
	{
	public:
		UBOOL YesNo(const TCHAR*) override { return 0; }
		void Serialize(const TCHAR*, EName) override {}
	};
	FQuietWarnings Quiet;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	GlobalWarn = &Quiet;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunOptionsRecordFuzzInput(Data, Size))
	{
		fprintf(stderr, "options record fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
