/*
 * Builds undamaged and damaged project files as fuzz seeds and replays the stored corpus through
 * the fuzz check. The writer test fills the corpus folder only when asked, and the replay reads
 * the folder, not the seeds built here. The sound engine is started once around all inputs, so
 * each runs on the state the earlier ones left.
 */
#include "devkit/sound/SndProjectWriter.h"
#include "tests/sound/SampleSoundSeed.h"
#include "tests/fuzz/SoundProjectFuzzCheck.h"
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
	struct FProjectSeed
	{
		// Used as the file name in the corpus, and by the replay to pick out the undamaged seeds.
		std::string Name;
		std::vector<uint8_t> Bytes;
	};

	// A project of every table with two bank sets (one naming Bank1, one a
	// missing bank), then the same damaged word by word and cut.
	std::vector<FProjectSeed> SoundProjectSeeds()
	{
		FSndProjectWriter W;
		W.Reverbs = {{1, 2, 0, 3, 4, 5, 6}};
		W.Kept = {{1, 2, 3, 4, 5}};
		W.NamedLists = {{"Music", 7}};
		W.References = {0x20001, 0x20002};
		W.BankSets = {{"Level", {"Bank1"}}, {"Other", {"Bank1", "Missing"}}};
		W.Files = {{"Music.SB4", false}, {"Voice.SB4", true}, {"Bank1.SB4", false}};
		W.EventNames = true;
		const std::vector<uint8_t> Good = W.Write();
		std::vector<FProjectSeed> Seeds = {{"project", Good}};
		// A copy, so that the damaged seeds below still come from the plain project.
		FSndProjectWriter Localised = W;
		Localised.Localised = true;
		Localised.RendererCount = 2;
		Seeds.push_back({"localised", Localised.Write()});
		// Offsets are in bytes from the file's start. Some values are far out of range, others
		// only just wrong: a set count of 3 claims one set more than the two written. The counts
		// 0xFFFFFFFF and 0x80000000 are negative when read as signed.
		const struct
		{
			const char* Name;
			size_t At;
			DWORD Value;
		} Words[] = {
			{"data-offset", 56, 0xFFFFFF00},
			{"data-size", 60, 0x7FFFFFFF},
			{"reverb-count", 72, 0x40000000},
			{"kept-offset", 76, 0xFFFFFFF0},
			{"list-count", 88, 0xFFFFFFFF},
			{"reference-count", 96, 1000},
			{"set-offset", 100, 0x7FFFFFFF},
			{"set-count", 104, 3},
			{"toc-size", 108, 0},
			{"toc-offset", 112, 0xFFFFFFFF},
			{"bank-list", W.BankSetOffset() + 56, 0x7FFFFFF0},
			{"bank-count", W.BankSetOffset() + 60, 0x80000000},
			{"bucket-count", W.TocOffset(), 0x7FFFFFFF},
			{"bucket-negative", W.TocOffset() + 8, 0xFFFFFFFF},
		};
		for (const auto& D : Words)
		{
			std::vector<uint8_t> B = Good;
			memcpy(B.data() + D.At, &D.Value, 4);
			Seeds.push_back({D.Name, B});
		}
		// A bank set's and a table-of-contents name filling their fields.
		std::vector<uint8_t> Names = Good;
		// Fills the first set's 52 name bytes, so no terminating zero is left among them.
		memset(Names.data() + W.BankSetOffset(), 'n', 52);
		Seeds.push_back({"set-name", Names});
		// A cut at 100 ends inside the header, whose table-of-contents words at 108 and 112 are
		// then gone; the last cut drops a single byte.
		for (size_t Cut : {(size_t)0, (size_t)100, (size_t)204, Good.size() / 2, Good.size() - 1})
			Seeds.push_back({"cut-" + std::to_string(Cut), std::vector<uint8_t>(Good.begin(), Good.begin() + (std::ptrdiff_t)Cut)});
		// The sample disc's project (map mode, localised).
		Seeds.push_back({"sample", SampleSoundSeed("QORAUDIO.SP4")});
		return Seeds;
	}
}

// Replays the seed corpus of the sound project fuzz target, over the sound
// engine started as the audio subsystem starts it.
TEST(FuzzCorpus, SoundProject)
{
	const std::string Root = (std::filesystem::temp_directory_path() / ("qor_sndproject_" + std::to_string(getpid()))).string();
	StartSoundProjectFuzz(Root);
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("SoundProject");
	EXPECT_FALSE(Inputs.empty()) << FuzzCorpusFolder("SoundProject");
	INT Loaded = 0;
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		bool WasLoaded = false;
		const char* Fault = RunSoundProjectFuzzInput(Root, Input.Bytes.data(), Input.Bytes.size(), &WasLoaded);
		EXPECT_EQ(Fault, nullptr) << Fault;
		// Damaged inputs may load or fail; only the two undamaged seeds are counted, so renaming
		// either breaks the total.
		Loaded += WasLoaded && (Input.Name == "project" || Input.Name == "localised");
	}
	EXPECT_EQ(Loaded, 2) << "the undamaged seeds load";
	// The engine is stopped before its folder is deleted.
	StopSoundProjectFuzz();
	std::filesystem::remove_all(Root);
}

// Writes the seeds: QOR_WRITE_SOUNDPROJECT_CORPUS=1 refreshes
// tests/fuzz/corpus/SoundProject.
TEST(FuzzCorpus, WriteSoundProjectCorpus)
{
	// Any value of the variable enables the write, even 0. The skip returns from the test, so
	// nothing below runs without it.
	if (!getenv("QOR_WRITE_SOUNDPROJECT_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_SOUNDPROJECT_CORPUS to write the corpus";
	const std::filesystem::path Folder = FuzzCorpusFolder("SoundProject");
	std::filesystem::create_directories(Folder);
	// Each temporary stream closes its file at the end of the statement. Files of seeds that are
	// no longer built stay in the folder.
	for (const FProjectSeed& Seed : SoundProjectSeeds())
		std::ofstream(Folder / Seed.Name, std::ios::binary).write((const char*)Seed.Bytes.data(), (std::streamsize)Seed.Bytes.size());
}
