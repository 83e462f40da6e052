// The boot-image fuzz target's corpus, replayed through the target's checks.
#include "tests/fuzz/BootImageFuzzCheck.h"
#include "tests/launch/ScreenFixture.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <vector>

namespace
{
	class BootImageCorpusTest : public FScreenTest
	{
	};
}

// Every seed keeps the target's rules: lengths around the block size, the
// loading image's size and the title image's size.
TEST_F(BootImageCorpusTest, EverySeedShowsAndReadsWhatTheFileHolds)
{
	std::filesystem::create_directories(HostDir + "/rawfiles");
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("BootImage");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("BootImage");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunBootImageFuzzInput(Input.Bytes.data(), Input.Bytes.size(), HostDir);
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}
