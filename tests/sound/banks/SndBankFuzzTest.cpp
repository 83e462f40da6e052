/*
 * Builds the seed inputs for two fuzz targets, one for bank files and one for event tables, and
 * replays the stored corpora through the same targets as ordinary tests. Each seed set starts from
 * a well-formed file made by the devkit writers and adds copies with one word overwritten; the
 * bank set also adds shortened copies. The replay tests read whatever the corpus folders hold, so
 * a change to the builders reaches them only after the writing test has run with its environment
 * variable set.
 */
#include "devkit/sound/SndBankWriter.h"
#include "tests/sound/SampleSoundSeed.h"
#include "devkit/sound/SndDataWriter.h"
#include "devkit/sound/SndEventTableWriter.h"
#include "sound/tumsa/banks/SndBankFormat.h"
#include "tests/fuzz/EventTableFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
	// Name becomes the file name in the corpus folder, so it must be unique within one seed list
	// or the later seed overwrites the earlier.
	struct FSoundFuzzSeed
	{
		std::string Name;
		std::vector<uint8_t> Bytes;
	};

	// Overwrites four bytes at At in the host's byte order. A word that would run past the end is
	// dropped, which leaves the seed an undamaged copy.
	void SoundSeedWord(std::vector<uint8_t>& B, size_t At, DWORD V)
	{
		if (At + 4 <= B.size())
			memcpy(B.data() + At, &V, 4);
	}

	// A bank of samples in three codings, a silence, a switch, a theme, a
	// multilayer and events of several types, then the same damaged.
	std::vector<FSoundFuzzSeed> SoundBankSeeds()
	{
		FSndBankWriter W;
		W.AddSample(SndBankPcmSample(0x10001, std::vector<SWORD>(300, 1000), 1));
		W.AddSample(SndBankImaAdpcmSample(0x10002, std::vector<SWORD>(300, -500), 1));
		FSndBankSample Hw = SndBankHardwareSample(0x10003, std::vector<SWORD>(280, 700));
		Hw.Resident = false;
		W.AddSample(Hw);
		W.AddSilence(0x10004, SND_FIXED_ONE / 8);
		W.AddSwitch(0x10005, 1, 1, 1, 0, {{0x10001, 1}, {0x10002, 2}});
		W.AddTheme({0x10006, {{0x10001, 1, 0, 2}, {0x10004, 0, 1}, {0x10002}}, 1, 2, 0, 0x10004});
		W.AddMultiLayer(0x10007, {{0x10001}, {0x10002, 3}});
		W.AddBlock(2, std::vector<BYTE>(40, 9));
		// One play event for each resource above: event 0x101 plays 0x10001, and so on to 0x107
		// for 0x10007.
		for (DWORD i = 1; i <= 7; i++)
			W.AddEvent(FSndBankWriter::PlayEvent(0x100 + i, 0x10000 + i));
		W.AddEvent(FSndBankWriter::Event(0x108, EVT_STOP, {{SND_BANK_ENTRY_STOP_EVENT, 0x101}}));
		W.AddEvent(FSndBankWriter::Event(0x109, EVT_STOPNGO, {{SND_BANK_ENTRY_STOP_EVENT, 0x101}, {SND_BANK_ENTRY_GO_EVENT, 0x102}}));
		// Pairs of event id and switch value: 1 chooses event 0x101 and 2 chooses 0x102, hence the
		// count of 2 below.
		const DWORD Table[4] = {0x101, 1, 0x102, 2};
		const DWORD TableAt = W.AddShared(Table, sizeof(Table));
		W.AddEvent(FSndBankWriter::Event(0x10A, EVT_SWITCH,
			{{SND_BANK_ENTRY_SWITCH_DEFAULT, SND_BANK_NONE}, {SND_BANK_ENTRY_SWITCH_TABLE, TableAt}, {SND_BANK_ENTRY_SWITCH_COUNT, 2}}));
		const std::vector<uint8_t> Good = W.Write();
		std::vector<FSoundFuzzSeed> Seeds = {{"bank", Good}};
		// The offsets count from zero in the order of the Add calls: description 4 is the switch
		// 0x10005, and entry 9 is event 0x10A after seven plays, the stop and the stop-and-go.
		// Adding or moving a resource or event above means renumbering these. The value 0x19999 is
		// an id that no resource here has.
		const struct
		{
			const char* Name;
			size_t At;
			DWORD Value;
		} Damage[] = {{"version", 0, (18u << 16) + 11u}, {"entries", 4, 0x7FFFFFFF}, {"shared", 16, 0xFFFFFFF0u},
			{"block-size", W.BlockTableOffset() + 4, 0x10000000}, {"sub-block", W.BlockTableOffset(), 7},
			{"sample-offset", W.DescriptionOffset(0) + 52, 0xFFFFFFF0u}, {"switch-record", W.DescriptionOffset(4) + 8, 0xFFFFFF00u},
			{"theme-parts", W.SharedOffset() + 0, 0x7FFFFFFF}, {"event-resource", W.EntryOffset(0) + 8, 0x19999},
			{"switch-table", W.EntryOffset(9) + 20, 0xFFFFFFF0u}};
		for (const auto& D : Damage)
		{
			std::vector<uint8_t> Copy = Good;
			SoundSeedWord(Copy, D.At, D.Value);
			Seeds.push_back({D.Name, Copy});
		}
		Seeds.push_back({"cut", std::vector<uint8_t>(Good.begin(), Good.begin() + (long)(Good.size() * 2 / 3))});
		Seeds.push_back({"header-only", std::vector<uint8_t>(Good.begin(), Good.begin() + 28)});
		return Seeds;
	}

	std::vector<FSoundFuzzSeed> EventTableSeeds()
	{
		// "Click" stands in two maps under different ids, so the answer depends on the map asked
		// for; "Empty" covers a map without events.
		const std::vector<BYTE> Good = SndWriteEventTable(
			{{"Menu", {{"Click", 0x10001}}}, {"Level1", {{"Gun", 0x20001}, {"Step", 0x20002}, {"Click", 0x20003}}}, {"Empty", {}}});
		std::vector<FSoundFuzzSeed> Seeds;
		for (uint8_t Map = 0; Map < 2; Map++)
		{
			// The leading byte chooses the map and is not part of the table, which begins at byte
			// 1.
			std::vector<uint8_t> B = {Map};
			B.insert(B.end(), Good.begin(), Good.end());
			Seeds.push_back({"table-" + std::to_string(Map), B});
		}
		const struct
		{
			const char* Name;
			size_t At;
			DWORD Value;
		} Damage[] = {{"index-size", 0, 0xFFFF}, {"map-count", 4, 0x1000}, {"name-length", 8, 0xFFFF}, {"list-offset", 14, 0xFFFFFFF0u},
			{"list-count", 18, 0x20000000}};
		for (const auto& D : Damage)
		{
			std::vector<uint8_t> B = {1};
			B.insert(B.end(), Good.begin(), Good.end());
			// The offsets are relative to the table, so the selector byte is added: the map count
			// at 4 is written at byte 5.
			SoundSeedWord(B, 1 + D.At, D.Value);
			Seeds.push_back({D.Name, B});
		}
		// The sample disc's table, asked for the menu map ("Menumap0").
		std::vector<uint8_t> Sample = {4};
		const std::vector<uint8_t> Table = SampleSoundSeed("QORAUDIO.ET4");
		Sample.insert(Sample.end(), Table.begin(), Table.end());
		Seeds.push_back({"sample", Sample});
		return Seeds;
	}

	void WriteSoundSeeds(const char* Corpus, const std::vector<FSoundFuzzSeed>& Seeds)
	{
		const std::filesystem::path Folder = FuzzCorpusFolder(Corpus);
		std::filesystem::create_directories(Folder);
		for (const FSoundFuzzSeed& Seed : Seeds)
			std::ofstream(Folder / Seed.Name, std::ios::binary).write((const char*)Seed.Bytes.data(), (std::streamsize)Seed.Bytes.size());
	}

	// A data folder of its own for the replays: the data layer alone, or
	// the sound engine with a loaded bank-mode project (bank files).
	class FSoundFuzzReplay
	{
	public:
		std::string Root;
		// Read again by the destructor to pick the stop that matches the start, so it must not
		// change in between.
		bool Project;
		explicit FSoundFuzzReplay(bool WithProject = false) : Project(WithProject)
		{
			// The process id keeps test processes running side by side apart; two live replays in
			// one process would share the folder.
			Root = (std::filesystem::temp_directory_path() / ("qor_sndfuzz_" + std::to_string(getpid()))).string();
			std::filesystem::create_directories(Root + "/Sound");
			if (Project)
				StartSoundBankFuzz(Root);
			else
				StartSoundFuzzData(Root);
		}
		~FSoundFuzzReplay()
		{
			if (Project)
				StopSoundBankFuzz();
			else
				StopSoundFuzzData();
			// The folder goes last, after the layer using it has stopped.
			std::filesystem::remove_all(Root);
		}
	};
}

// Replays the seed corpus of the sound bank fuzz target.
TEST(FuzzCorpus, SoundBank)
{
	FSoundFuzzReplay Replay(true);
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("SoundBank");
	// Without this an empty corpus would pass with nothing replayed.
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("SoundBank");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunSoundBankFuzzInput(Replay.Root, Input.Bytes.data(), Input.Bytes.size());
		// The message is evaluated only on failure, when Fault is not null. A failing input does
		// not end the loop, so the others still run.
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

// Replays the seed corpus of the event table fuzz target.
TEST(FuzzCorpus, EventTable)
{
	FSoundFuzzReplay Replay;
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("EventTable");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("EventTable");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunEventTableFuzzInput(Replay.Root, Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

// Writes the seeds: QOR_WRITE_SOUNDBANK_CORPUS=1 refreshes
// tests/fuzz/corpus/SoundBank and tests/fuzz/corpus/EventTable.
TEST(FuzzCorpus, WriteSoundBankCorpus)
{
	// Only the variable's presence counts, so even "0" writes the files.
	if (!getenv("QOR_WRITE_SOUNDBANK_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_SOUNDBANK_CORPUS to write the corpus";
	WriteSoundSeeds("SoundBank", SoundBankSeeds());
	WriteSoundSeeds("EventTable", EventTableSeeds());
}
