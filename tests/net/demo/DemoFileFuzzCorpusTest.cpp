// The demo-file fuzz target's seed corpus, replayed with its checks, and
// the seeds' making: demo files the demo driver's own recording wrote,
// and damaged copies of them.
#include "tests/fuzz/DemoFileFuzzCheck.h"
#include "tests/net/demo/DemoFixture.h"
#include "tests/support/FuzzCorpus.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

TEST(DemoFileFuzzCorpus, CorpusReplays)
{
	FDemoFileWorld World;
	ASSERT_TRUE(World.Start());
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("DemoFile");
	// With no inputs the loop would pass without checking anything, so an empty corpus counts as a
	// failure.
	EXPECT_FALSE(Inputs.empty()) << FuzzCorpusFolder("DemoFile");
	for (const FCorpusInput& Input : Inputs)
	{
		const char* Fault = RunDemoFileFuzzInput(World, Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Input.Name << ": " << Fault;
	}
	World.Stop();
}

namespace
{
	class DemoFileFuzzSeeds : public DemoTest
	{};
}

// Writes the seeds. Run with QOR_WRITE_DEMO_CORPUS=1 to refresh
// tests/fuzz/corpus/DemoFile.
TEST_F(DemoFileFuzzSeeds, WriteCorpus)
{
	if (!getenv("QOR_WRITE_DEMO_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_DEMO_CORPUS to write the corpus";
	const char* Uses = "USES GUID=00000000000000000000000000000001 PKG=Core FLAGS=0 SIZE=100 GEN=1";
	const char* Welcome = "WELCOME LEVEL=NetProbeMap LONE=0 CLIENTDEMO TICKRATE=30";
	Record("a.dem", {{0.05f, {Uses}}, {0.05f, {Welcome}}, {0.05f, {"CHALLENGE VER=1"}}, {0.03f, {}}});
	Record("b.dem", {{0.05f, {"USES GUID=00000000000000000000000000000002 PKG=Missing FLAGS=0", Welcome}}});
	Record("c.dem", {{0.5f, {Uses, "USES PKG=a.b", "USES PKG=../x"}}, {2.f, {Welcome}}});
	// Two more seeds are hand-made: one whose second record announces 600 bytes, above the 520
	// that playback takes, and one with a negative delta and count.
	std::vector<std::string> Seeds = {FileBytes("a.dem"), FileBytes("b.dem"), FileBytes("c.dem"),
		DemoRecordBytes(0.05f, 3, 0) + DemoRecordBytes(0.05f, 1, 600, std::string(600, 'x')), DemoRecordBytes(-1.f, 1, -5)};
	// The fixed start gives the same damage on each run for the same seeds, and the shift drops
	// the low bits, which repeat soonest in such a generator.
	DWORD Random = 4242;
	auto Next = [&Random]() {
		Random = Random * 1103515245u + 12345u;
		return Random >> 8;
	};
	// Taken before the loop, because Seeds grows inside it and the damaged copies would otherwise
	// be damaged again without end.
	const size_t Count = Seeds.size();
	for (size_t s = 0; s < Count; s++)
		for (INT Flip = 0; Flip < 3; Flip++)
		{
			std::string Mutated = Seeds[s];
			if (Mutated.empty())
				continue;
			// Flip 0 changes one byte and Flip 2 up to three; the mask runs from 1 to 255, so a
			// single hit always alters its byte.
			for (INT k = 0; k <= Flip; k++)
				Mutated[Next() % Mutated.size()] ^= (char)(1 + Next() % 255);
			Seeds.push_back(Mutated);
		}
	const std::filesystem::path Folder = FuzzCorpusFolder("DemoFile");
	std::filesystem::create_directories(Folder);
	for (size_t i = 0; i < Seeds.size(); i++)
	{
		std::ofstream Out(Folder / ("seed-" + std::to_string(i)), std::ios::binary);
		Out.write(Seeds[i].data(), (std::streamsize)Seeds[i].size());
	}
}
