// The "LOADSAVE" fuzz target's seed corpus, replayed through its checks.
#include "tests/fuzz/LoadSaveCommandFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

TEST(LoadSaveCommandFuzz, CorpusReplays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("LoadSaveCommand");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("LoadSaveCommand");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunLoadSaveCommandFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
	StopPackageSystem();
}
