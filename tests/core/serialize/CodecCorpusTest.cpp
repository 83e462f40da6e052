// Replays the codec fuzz corpus through the fuzz target's checks: files
// named "valid-..." are streams the download chain must accept, files named
// "bad-..." streams it must refuse, anything else (inputs the fuzzer found)
// only has to be handled cleanly.
#include "tests/fuzz/CodecFuzzCheck.h"

#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(CodecCorpus, EveryFileIsHandledCleanly)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("codec");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("codec");
	for (const FCorpusInput& Input : Inputs)
	{
		const std::string& Name = Input.Name;
		FCodecCheckResult Result = CheckCodecInput(Input.Bytes.data(), (INT)Input.Bytes.size());
		EXPECT_TRUE(Result.Consistent) << Name;
		EXPECT_TRUE(Result.RoundTripped) << Name;
		if (Name.rfind("valid-", 0) == 0)
		{
			EXPECT_TRUE(Result.ChainDecoded) << Name;
		}
		else if (Name.rfind("bad-", 0) == 0)
		{
			EXPECT_FALSE(Result.ChainDecoded) << Name;
		}
	}
}
