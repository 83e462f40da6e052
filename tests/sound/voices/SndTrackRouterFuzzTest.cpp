/*
 * Replays the saved multitrack fuzz inputs as an ordinary test and, on request, writes the seeds
 * among them. A seed is a two-byte prefix followed by a stream, either well formed or with one
 * chosen damage. The writing test builds them in memory and saves one file per seed, named after
 * it; the replay reads whatever the corpus folder holds.
 */
#include "devkit/sound/SndMultiTrackWriter.h"
#include "tests/sound/SampleSoundSeed.h"
#include "tests/fuzz/MultiTrackFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
	struct FMultiTrackSeed
	{
		std::string Name;
		std::vector<uint8_t> Bytes;
	};

	FSndMultiTrackLayout SeedLayout(INT Tracks)
	{
		FSndMultiTrackLayout L;
		// For three tracks: 12 + 12 + 8, then 40 + 50 + 60 in the loop, 182 bytes in all. The
		// tracks run out at different chunks: track 0 needs 18 for its 700 bytes, track 1 needs 16
		// for the 782 after its first 8.
		L.ChunkSize = 12 + 4 * (DWORD)Tracks + 8;
		for (INT T = 0; T < Tracks; T++)
		{
			std::vector<BYTE> Stream((size_t)(700 + 90 * T));
			for (size_t i = 0; i < Stream.size(); i++)
				Stream[i] = (BYTE)(i * 13 + T);
			L.Tracks.push_back({Stream, (DWORD)(8 * T), (DWORD)(40 + 10 * T)});
			L.ChunkSize += 40 + 10 * T;
		}
		return L;
	}

	// The seeds: streams of 2, 3 and 8 tracks, one ended by a non-data
	// chunk, damaged header words and chunk counts, and cuts.
	std::vector<FMultiTrackSeed> MultiTrackSeeds()
	{
		std::vector<FMultiTrackSeed> Seeds;
		auto Add = [&](const std::string& Name, INT Tracks, const std::vector<BYTE>& Stream) {
			// The second byte depends on the seed's place in the list, so inserting a seed changes
			// the bytes of those after it.
			std::vector<uint8_t> Bytes = {(uint8_t)(Tracks - 2), (uint8_t)(Seeds.size() * 41 + 3)};
			Bytes.insert(Bytes.end(), Stream.begin(), Stream.end());
			Seeds.push_back({Name, Bytes});
		};
		for (INT Tracks : {2, 3, 8})
		{
			const std::string Tag = std::to_string(Tracks) + "-tracks";
			const std::vector<BYTE> Stream = SndWriteMultiTrack(SeedLayout(Tracks));
			Add(Tag, Tracks, Stream);
			Add(Tag + "-cut", Tracks, std::vector<BYTE>(Stream.begin(), Stream.begin() + (long)Stream.size() / 3));
		}
		FSndMultiTrackLayout Ended = SeedLayout(3);
		Ended.NonDataChunkAfter = 5;
		Add("non-data-chunk", 3, SndWriteMultiTrack(Ended));
		const std::vector<BYTE> Stream = SndWriteMultiTrack(SeedLayout(3));
		// Indices of 32-bit words, so word 15 is at byte 60, the offset read again below.
		for (INT Word : {3, 6, 7, 9, 15})
		{
			std::vector<BYTE> Damaged = Stream;
			const DWORD Value = Word == 9 ? 0 : 0xFFFFFFF0u;
			memcpy(&Damaged[4 * Word], &Value, 4);
			Add("word" + std::to_string(Word), 3, Damaged);
		}
		std::vector<BYTE> Counts = Stream;
		DWORD Block;
		// The count's position is not fixed: it lies 12 bytes into the block that starts Block
		// bytes after byte 64.
		memcpy(&Block, &Counts[60], 4);
		const DWORD Huge = 0x7FFFFFF0u;
		memcpy(&Counts[64 + Block + 12], &Huge, 4);
		Add("chunk-count-too-large", 3, Counts);
		// The sample disc's music: two tracks of the engine's ADPCM.
		Add("sample-menu-theme", 2, SampleSoundSeed("MENUTHEME.MT4"));
		return Seeds;
	}
}

// Replays the seed corpus of the multitrack fuzz target.
TEST(FuzzCorpus, MultiTrack)
{
	SndMemInit();
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("MultiTrack");
	// With no inputs the loop would pass having tested nothing.
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("MultiTrack");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunMultiTrackFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

// Writes the seeds: QOR_WRITE_MULTITRACK_CORPUS=1 refreshes
// tests/fuzz/corpus/MultiTrack.
TEST(FuzzCorpus, WriteMultiTrackCorpus)
{
	// Any value counts, even 0: only the variable's presence is tested.
	if (!getenv("QOR_WRITE_MULTITRACK_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_MULTITRACK_CORPUS to write the corpus";
	const std::filesystem::path Folder = FuzzCorpusFolder("MultiTrack");
	std::filesystem::create_directories(Folder);
	for (const FMultiTrackSeed& Seed : MultiTrackSeeds())
	{
		// Files of the same name are overwritten; others in the folder stay.
		std::ofstream Out(Folder / Seed.Name, std::ios::binary);
		Out.write((const char*)Seed.Bytes.data(), (std::streamsize)Seed.Bytes.size());
	}
}
