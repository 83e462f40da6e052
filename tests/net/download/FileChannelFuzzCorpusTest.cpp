// The file channel fuzz target's corpus, replayed through the target's
// checks, and the writer of its seeds.
#include "tests/support/FileChannelWorld.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <fstream>

TEST(FileChannelFuzzCorpus, Replays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("FileChannel");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("FileChannel");
	FFileChannelWorld World;
	ASSERT_TRUE(World.Start());
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunFileChannelFuzzInput(World, Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
	World.Stop();
}

// The seeds are the transfers the world's package makes and their damaged
// forms; QOR_WRITE_FILE_CHANNEL_CORPUS=1 writes them into the corpus.
TEST(FileChannelFuzzCorpus, WriteSeeds)
{
	if (!getenv("QOR_WRITE_FILE_CHANNEL_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_FILE_CHANNEL_CORPUS to write the corpus";
	for (const auto& Seed : FileChannelSeeds())
	{
		std::ofstream Out(FuzzCorpusFolder("FileChannel") / Seed.first, std::ios::binary | std::ios::trunc);
		Out.write(Seed.second.data(), (std::streamsize)Seed.second.size());
	}
}
