/*
 * One world, started once, serves every corpus input in turn. An input passes when the check
 * returns null, and an empty corpus fails the test instead of passing unnoticed.
 */
#include "tests/fuzz/ControlLinesFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>

// The control-line fuzz target's seed corpus, replayed with its checks.
TEST(ControlLinesFuzzCorpus, CorpusReplays)
{
	FControlLinesWorld World;
	ASSERT_TRUE(World.Start());
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("ControlLines");
	EXPECT_FALSE(Inputs.empty()) << FuzzCorpusFolder("ControlLines");
	for (const FCorpusInput& Input : Inputs)
	{
		const char* Fault = RunControlLinesFuzzInput(World, Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Input.Name << ": " << Fault;
	}
	World.Stop();
}
