#include "tests/fuzz/LobbyDescriptionFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
	// Seeds: adverts as hosts send them, names past their field, a map
	// with switches or a path before ".jexmap", several ".jexmap", options
	// without their digits, a text past the table's field.
	std::vector<std::string> LobbyDescriptionSeeds()
	{
		return {"SKR_SAMPLE.jexmap?Name=Anna?Diff=1?SMode=2?QTP=5?Joined=0",
			"skr_sample.jexmap?Name=Bert Long?Joined=1",
			"SKR_SAMPLE.jexmap?Name=" + std::string(60, 'n'),
			"SKR_SAMPLE -exec evil.jexmap?Name=A?Joined=0",
			"../SKR_SAMPLE.jexmap?Name=A",
			"SKR_SAMPLE.jexmap.jexmap?Name=?Joined=0",
			".jexmap?Name=",
			"SKR_SAMPLE.jexmap?SMode=?Diff=?Joined=",
			std::string(300, 'x') + ".jexmap?Name=Far",
			std::string("SKR_SAMPLE.jexmap?Name=\xE9t\xE9?Joined=0")};
	}
}

TEST(LobbyDescriptionFuzzCorpus, CorpusReplays)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("LobbyDescription");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("LobbyDescription");
	INT Joinable = 0;
	for (const FCorpusInput& Input : Inputs)
	{
		bool Built = false;
		const char* Fault = RunLobbyDescriptionFuzzInput(Input.Bytes.data(), Input.Bytes.size(), &Built);
		EXPECT_EQ(Fault, nullptr) << Input.Name << ": " << Fault;
		Joinable += Built;
	}
	// Five seeds name the sample's map before their one ".jexmap"; a map
	// with a switch or a path, a second ".jexmap" or none at all never
	// reach the URL.
	EXPECT_EQ(Joinable, 5);
}

// Writes the seeds. Run with QOR_WRITE_LOBBY_DESCRIPTION_CORPUS=1 to
// refresh tests/fuzz/corpus/LobbyDescription.
TEST(LobbyDescriptionFuzzCorpus, WriteCorpus)
{
	if (!getenv("QOR_WRITE_LOBBY_DESCRIPTION_CORPUS"))
		GTEST_SKIP() << "set QOR_WRITE_LOBBY_DESCRIPTION_CORPUS to write the corpus";
	const std::filesystem::path Folder = FuzzCorpusFolder("LobbyDescription");
	std::filesystem::create_directories(Folder);
	const std::vector<std::string> Seeds = LobbyDescriptionSeeds();
	for (size_t i = 0; i < Seeds.size(); i++)
	{
		std::ofstream Out(Folder / ("seed-" + std::to_string(i)), std::ios::binary);
		Out.write(Seeds[i].data(), (std::streamsize)Seeds[i].size());
	}
}
