/*
 * Replays the stored seed inputs of two fuzz targets as ordinary tests, where an entry must return
 * 0 for each input.
 */
#include "tests/fuzz/FuzzTargets.h"

#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
	// Feeds every file of a fuzz target's seed corpus through its entry.
	void ReplayCorpus(const char* Target, int (*Entry)(const uint8_t*, size_t))
	{
		std::vector<FCorpusInput> Inputs = ReadFuzzCorpus(Target);
		// Without this check an empty corpus would pass, since the loop would test nothing.
		ASSERT_FALSE(Inputs.empty()) << "corpus " << FuzzCorpusFolder(Target) << " is empty or missing";
		for (const FCorpusInput& Input : Inputs)
		{
			SCOPED_TRACE(Input.Name);
			EXPECT_EQ(Entry(Input.Bytes.data(), Input.Bytes.size()), 0);
		}
	}
}

TEST(FuzzCorpus, PackDirectory)
{
	ReplayCorpus("PackDirectory", FuzzPackDirectory);
}

TEST(FuzzCorpus, LinearLoad)
{
	ReplayCorpus("LinearLoad", FuzzLinearLoad);
}
