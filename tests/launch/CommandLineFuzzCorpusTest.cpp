// The command-line fuzz target's corpus, replayed through the target's
// checks with the launcher's settings and the URL defaults put back.
#include "tests/launch/LaunchFixture.h"
#include "tests/fuzz/CommandLineFuzzCheck.h"
#include "tests/support/FuzzCorpus.h"

#include <string>
#include <vector>

namespace
{
	class FCommandLineFuzzCorpusTest : public FLaunchTest
	{
	protected:
		FURL::FDefaults SavedUrlDefaults;

		void SetUp() override
		{
			FLaunchTest::SetUp();
			SavedUrlDefaults = FURL::Defaults;
			SetFuzzUrlDefaults();
		}

		void TearDown() override
		{
			FURL::Defaults = SavedUrlDefaults;
			FLaunchTest::TearDown();
		}

		static const char* Run(const std::string& Input)
		{
			return RunCommandLineFuzzInput((const uint8_t*)Input.data(), Input.size());
		}
	};
}

// Every seed keeps the target's rules.
TEST_F(FCommandLineFuzzCorpusTest, ReplaysTheCorpus)
{
	const std::vector<FCorpusInput> Inputs = ReadFuzzCorpus("CommandLine");
	ASSERT_FALSE(Inputs.empty()) << FuzzCorpusFolder("CommandLine");
	for (const FCorpusInput& Input : Inputs)
	{
		SCOPED_TRACE(Input.Name);
		const char* Fault = RunCommandLineFuzzInput(Input.Bytes.data(), Input.Bytes.size());
		EXPECT_EQ(Fault, nullptr) << Fault;
	}
}

// A line as long as the command line holds, with a map name and movie
// names longer than their settings, is cut and stays in its folders.
TEST_F(FCommandLineFuzzCorpusTest, OverlongNamesAreCut)
{
	const std::string LongName(3000, 'm');
	const std::string Line = std::string(1, '\0') + LongName + ".jexmap?" + std::string(2000, 'o') + " -FM_" + LongName +
		".BIK -EM_../../" + LongName + ".bik";
	EXPECT_EQ(Run(Line), nullptr);
	EXPECT_EQ(strlen(StartMapName), (size_t)START_MAP_NAME_SIZE - 1);
	EXPECT_EQ(MovieMode, 3);
	EXPECT_EQ(strlen(FirstMoviePath), (size_t)MOVIE_PATH_SIZE - 1);
	EXPECT_EQ(strncmp(EndMoviePath, MovieFolderOf(GetDataRoot()), strlen(MovieFolderOf(GetDataRoot()))), 0);
}

// Many options, repeated and empty, stay within what the text holds.
TEST_F(FCommandLineFuzzCorpusTest, ManyOptions)
{
	std::string Line(1, '\0');
	Line += "Map.jexmap";
	for (INT i = 0; i < 600; i++)
		Line += (i % 3 ? "?" : "?K" + std::to_string(i % 7) + "=") + std::string(i % 2 ? "" : "v");
	EXPECT_EQ(Run(Line), nullptr);
}
