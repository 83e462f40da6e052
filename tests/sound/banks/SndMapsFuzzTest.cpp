/*
 * Builds undamaged and damaged maps files as fuzz seeds, and replays the stored corpus through the
 * fuzz check. The two tests meet only in the corpus folder: one writes it on request, the other
 * reads the files it finds there. A change to the seeds therefore does not reach the replay until
 * the corpus is written again. The replay starts the sound engine once, before the first input,
 * and stops it after the last.
 */
#include "tests/fuzz/SoundMapsFuzzCheck.h"
#include "tests/sound/SampleSoundSeed.h"
#include "tests/sound/banks/SndMapsFixture.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
	struct FMapsSeed
	{
		// Also the seed's file name in the corpus, so a repeated name would overwrite the earlier
		// seed.
		std::string Name;
		std::vector<uint8_t> Bytes;
	};

	// A maps file of a fix and a map with submaps of every buffer kind,
	// then the same damaged word by word and cut.
	std::vector<FMapsSeed> SoundMapsSeeds()
	{
		FSndMapsWriter W;
		W.Maps = {SndMapsFixture::Map("Fix", 100, 0x10000, true), SndMapsFixture::Map("Alpha", 1, 0x20000)};
		// Index 2 is submap 6, after the submap fix and submap 5. Kinds 1 and 2 are already in
		// submap 5, so kinds 0 and 3 complete the set.
		W.Maps[1].Block.SubMaps[2].Buffers.push_back({0, std::vector<BYTE>(32, 1)});
		W.Maps[1].Block.SubMaps[2].Buffers.push_back({3, std::vector<BYTE>(32, 3), 16});
		const std::vector<uint8_t> Good = W.Write();
		std::vector<FMapsSeed> Seeds = {{"maps", Good}};
		const size_t Alpha = W.BlockOffset(1);
		// At counts bytes from the file's start; the rows with Alpha reach into the second map's
		// block.
		const struct
		{
			const char* Name;
			size_t At;
			DWORD Value;
		} Words[] = {
			{"version", 0, 7},
			{"descriptor-offset", 4, 0xFFFFFFF0},
			{"descriptor-count", 8, 0x10000000},
			{"block-offset", 12 + 52 + 8, 0x7FFFFFF0},
			{"block-size", 12 + 52 + 12, 0xFFFFFF00},
			{"event-count", Alpha + 8, 0x7FFFFFFF},
			{"resource-offset", Alpha + 12, 0xFFFFFFF0},
			{"submap-count", Alpha + 24, 1000},
			{"data-offset", Alpha + 28, 0xFFFFFFFF},
		};
		for (const auto& D : Words)
		{
			std::vector<uint8_t> B = Good;
			memcpy(B.data() + D.At, &D.Value, 4);
			Seeds.push_back({D.Name, B});
		}
		// A submap's lists and buffers damaged through the writer.
		const struct
		{
			const char* Name;
			void (*Damage)(FSndMapsWriter&);
		} Damages[] = {
			{"buffer-kind", [](FSndMapsWriter& M) { M.Maps[1].Block.SubMaps[1].Buffers[1].Kind = 9; }},
			{"buffer-allocation", [](FSndMapsWriter& M) { M.Maps[1].Block.SubMaps[1].Buffers[1].Allocation = 4; }},
			{"entry-offset", [](FSndMapsWriter& M) { M.Maps[1].Block.SubMaps[1].Entries[0].Offset = 0xFFFFFFF0; }},
			{"entry-id", [](FSndMapsWriter& M) { M.Maps[1].Block.SubMaps[1].Entries[0].Resource = 0x4000FFFF; }},
			{"entry-fix-id", [](FSndMapsWriter& M) { M.Maps[1].Block.SubMaps[1].Entries[0].Resource = 0x80000001; }},
		};
		for (const auto& D : Damages)
		{
			// A fresh copy for each row keeps the damages from adding up.
			FSndMapsWriter M = W;
			D.Damage(M);
			Seeds.push_back({D.Name, M.Write()});
		}
		// 11 bytes stop one short of the three leading words at 0, 4 and 8; Alpha + 20 ends inside
		// the second block, before its submap count at 24.
		for (size_t Cut : {(size_t)0, (size_t)11, (size_t)64, Alpha + 20, Good.size() - 1})
			Seeds.push_back({"cut-" + std::to_string(Cut), std::vector<uint8_t>(Good.begin(), Good.begin() + (std::ptrdiff_t)Cut)});
		// The sample disc's maps files: its fix and mission load.
		Seeds.push_back({"sample-common", SampleSoundSeed("MAPS.SM4")});
		Seeds.push_back({"sample-localised", SampleSoundSeed("INT/MAPS.LM4")});
		return Seeds;
	}
}

// Replays the seed corpus of the sound maps fuzz target, over the sound
// engine started as the audio subsystem starts it.
TEST(FuzzCorpus, SoundMaps)
{
	const std::string Root = (std::filesystem::temp_directory_path() / ("qor_sndmaps_" + std::to_string(getpid()))).string();
	StartSoundMapsFuzz(Root);
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("SoundMaps");
	EXPECT_FALSE(Inputs.empty()) << FuzzCorpusFolder("SoundMaps");
	INT Loaded = 0;
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		bool WasLoaded = false;
		const char* Fault = RunSoundMapsFuzzInput(Root, Input.Bytes.data(), Input.Bytes.size(), &WasLoaded);
		EXPECT_EQ(Fault, nullptr) << Fault;
		// Only the seed named "maps" counts, so other inputs may load or fail without changing the
		// total.
		Loaded += WasLoaded && Input.Name == "maps";
	}
	EXPECT_EQ(Loaded, 1) << "the undamaged seed loads";
	StopSoundMapsFuzz();
	std::filesystem::remove_all(Root);
}

// Writes the seeds: QOR_WRITE_SOUNDMAPS_CORPUS=1 refreshes
// tests/fuzz/corpus/SoundMaps.
TEST(FuzzCorpus, WriteSoundMapsCorpus)
{
	// Only the variable's presence is tested: a value of 0 writes the corpus too.
	if (!getenv("QOR_WRITE_SOUNDMAPS_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_SOUNDMAPS_CORPUS to write the corpus";
	const std::filesystem::path Folder = FuzzCorpusFolder("SoundMaps");
	std::filesystem::create_directories(Folder);
	for (const FMapsSeed& Seed : SoundMapsSeeds())
		std::ofstream(Folder / Seed.Name, std::ios::binary).write((const char*)Seed.Bytes.data(), (std::streamsize)Seed.Bytes.size());
}
