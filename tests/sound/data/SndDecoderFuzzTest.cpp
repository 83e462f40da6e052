/*
 * Replays stored inputs through the sound decoder fuzz check and, on request, writes those inputs
 * anew. The seeds are built in memory from the ADPCM writers' output, and the second test saves
 * each under its name in the folder that the first one reads. Without the environment variable the
 * second test skips, so a normal run leaves the corpus alone.
 */
#include "devkit/sound/SndDataWriter.h"
#include "tests/fuzz/SoundDecoderFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
	struct FSoundDecoderSeed
	{
		std::string Name;
		std::vector<uint8_t> Bytes;
	};

	// The seeds: each writer's streams, mono and stereo, with damaged
	// words, and cut at several points.
	std::vector<FSoundDecoderSeed> SoundDecoderSeeds()
	{
		std::vector<FSoundDecoderSeed> Seeds;
		auto Add = [&](const std::string& Name, uint8_t Mode, const std::vector<BYTE>& Data) {
			// Two bytes precede the coded data: the mode, and a value that varies with the seed's
			// place in the list, 11 for the first, 48 for the second.
			std::vector<uint8_t> Bytes = {Mode, (uint8_t)(Seeds.size() * 37 + 11)};
			Bytes.insert(Bytes.end(), Data.begin(), Data.end());
			Seeds.push_back({Name, Bytes});
		};
		for (INT Channels : {1, 2})
		{
			const std::vector<SWORD> Sine = SndSineFrames(1000, 22050, 2500, Channels, 12000);
			// The mode byte has bit 0 for block ADPCM, bit 1 for stereo and a number from 0 to 63
			// above them. Stereo block data with 33 gives 1 | 2 | 132 = 135.
			const uint8_t Stereo = Channels == 2 ? 2 : 0;
			const std::string Tag = Channels == 2 ? "stereo" : "mono";
			const FSndCoded Ima = SndWriteImaAdpcm(Sine, Channels);
			const FSndCoded Block = SndWriteBlockAdpcm(Sine, Channels, 256, 3);
			Add("ima-" + Tag, (uint8_t)(Stereo | (40 << 2)), Ima.Bytes);
			Add("ima-" + Tag + "-cut-all", (uint8_t)Stereo, Ima.Bytes);
			Add("block-" + Tag, (uint8_t)(1 | Stereo | (33 << 2)), Block.Bytes);
			Add("block-" + Tag + "-cut-header", (uint8_t)(1 | Stereo | (1 << 2)), Block.Bytes);
			for (INT Word : {2, 3, 4, 5, 11})
			{
				// A fresh copy each time keeps the damage to one word. Words are counted from byte
				// 8, so word 11, the channel count, lies at byte 52; its 6 is an accepted count
				// that does not match the data.
				std::vector<BYTE> Damaged = Block.Bytes;
				const DWORD Value = Word == 11 ? 6 : 0xFFFFFFF0u;
				memcpy(&Damaged[8 + 4 * Word], &Value, 4);
				Add("block-" + Tag + "-word" + std::to_string(Word), (uint8_t)(1 | Stereo | (50 << 2)), Damaged);
			}
			// Here the header stays whole and the damage sits 4 bytes into the state of group 1,
			// past the first group.
			std::vector<BYTE> Group = Block.Bytes;
			const INT Index = -1000;
			memcpy(&Group[SndBlockAdpcmGroupOffset(Channels, 256, 3, 1) + 4], &Index, 4);
			Add("block-" + Tag + "-bad-state", (uint8_t)(1 | Stereo | (63 << 2)), Group);
		}
		return Seeds;
	}
}

// Replays the seed corpus of the sounddecoder fuzz target.
TEST(FuzzCorpus, SoundDecoder)
{
	SndMemInit();
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("SoundDecoder");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("SoundDecoder");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunSoundDecoderFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		// The message is streamed only on failure, when Fault is not null.
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

// Writes the seeds: QOR_WRITE_SOUND_DECODER_CORPUS=1 refreshes
// tests/fuzz/corpus/SoundDecoder.
TEST(FuzzCorpus, WriteSoundDecoderCorpus)
{
	if (!getenv("QOR_WRITE_SOUND_DECODER_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_SOUND_DECODER_CORPUS to write the corpus";
	const std::filesystem::path Folder = FuzzCorpusFolder("SoundDecoder");
	std::filesystem::create_directories(Folder);
	for (const FSoundDecoderSeed& Seed : SoundDecoderSeeds())
	{
		std::ofstream Out(Folder / Seed.Name, std::ios::binary);
		Out.write((const char*)Seed.Bytes.data(), (std::streamsize)Seed.Bytes.size());
	}
}
