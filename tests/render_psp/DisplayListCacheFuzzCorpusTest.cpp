// The display-list cache fuzz target's corpus, replayed through the
// target's checks.
#include "tests/fuzz/DisplayListCacheFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <vector>

TEST(FuzzCorpus, DisplayListCache)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("DisplayListCache");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("DisplayListCache");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunDisplayListCacheFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}
