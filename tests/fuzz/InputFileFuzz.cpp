// libFuzzer target for recorded input files and the hand-over setting that
// resumes them (tests/fuzz/InputFileFuzzCheck.h). The file is written to
// the working folder (scripts/fuzz.sh runs in build/fuzz/inputfile). Build
// and run with scripts/fuzz.sh inputfile.
#include "tests/fuzz/InputFileFuzzCheck.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (const char* Fault = RunInputFileFuzzInput(Data, Size, "fuzz-input.txt"))
	{
		fprintf(stderr, "input file fuzz: %s\n", Fault);
		abort();
	}
	return 0;
}
