// The display-list fuzz target's corpus, replayed through the target's
// checks.
#include "tests/fuzz/GeListFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <vector>

TEST(FuzzCorpus, GeList)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("GeList");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("GeList");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunGeListFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}
