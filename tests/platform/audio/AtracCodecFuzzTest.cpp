/*
 * Ties the container fuzz target's seed corpus to the ordinary test run. One test feeds each
 * stored input to the shared check; the other builds the seeds and writes them to the folder the
 * first one reads, but only when an environment variable asks for it.
 */
#include "tests/fuzz/Atrac3ContainerFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
	struct FAtracSeed
	{
		std::string Name;
		std::vector<uint8_t> Bytes;
	};

	// The seeds: containers of several block aligns and buffer sizes,
	// looping and not, with damaged chunk sizes and cuts.
	std::vector<FAtracSeed> AtracSeeds()
	{
		std::vector<FAtracSeed> Seeds;
		auto Add = [&](const std::string& Name, uint8_t Buffer, uint8_t Seed, const std::vector<BYTE>& File) {
			// Two leading bytes come before the container, so container offset 16 lies at offset
			// 18 of the seed file.
			std::vector<uint8_t> Bytes = {Buffer, Seed};
			Bytes.insert(Bytes.end(), File.begin(), File.end());
			Seeds.push_back({Name, Bytes});
		};
		const std::vector<BYTE> Small = FSndFakeAtracCodec::Container(12, 200);
		const std::vector<BYTE> Large = FSndFakeAtracCodec::Container(30, 700);
		Add("small-in-one-buffer", 255, 2, Small);
		Add("small-looping", 40, 3, Small);
		Add("large-streamed", 100, 4, Large);
		Add("large-looping", 200, 5, Large);
		Add("large-cut", 100, 6, std::vector<BYTE>(Large.begin(), Large.begin() + (long)Large.size() / 2));
		std::vector<BYTE> Damaged = Large;
		// Bytes 16 to 19 hold the format chunk's size in little-endian order; 0x7F in the highest
		// makes it more than two billion.
		Damaged[16] = 0xFF;
		Damaged[19] = 0x7F;
		Add("format-size-too-large", 100, 8, Damaged);
		// Starts from the whole container again, so the damaged size does not carry over.
		Damaged = Large;
		Damaged[24] = 0;
		Damaged[32] = 1;
		Damaged[33] = 0;
		Add("block-align-one", 100, 9, Damaged);
		return Seeds;
	}
}

// Replays the seed corpus of the atrac3container fuzz target.
TEST(FuzzCorpus, Atrac3Container)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("Atrac3Container");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("Atrac3Container");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		// Null means the input passed; otherwise the text is the failure message.
		const char* Fault = RunAtrac3ContainerFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

// Writes the seeds: QOR_WRITE_ATRAC3_CONTAINER_CORPUS=1 refreshes
// tests/fuzz/corpus/Atrac3Container.
TEST(FuzzCorpus, WriteAtrac3ContainerCorpus)
{
	if (!getenv("QOR_WRITE_ATRAC3_CONTAINER_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_ATRAC3_CONTAINER_CORPUS to write the corpus";
	const std::filesystem::path Folder = FuzzCorpusFolder("Atrac3Container");
	std::filesystem::create_directories(Folder);
	for (const FAtracSeed& Seed : AtracSeeds())
	{
		// Opening truncates a seed of the same name, while files under other names stay in the
		// folder.
		std::ofstream Out(Folder / Seed.Name, std::ios::binary);
		Out.write((const char*)Seed.Bytes.data(), (std::streamsize)Seed.Bytes.size());
	}
}
