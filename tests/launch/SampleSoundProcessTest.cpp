// The online executable on the sample's menu map with QOR_AUDIO_WAV set:
// its sound output writes the WAV file; with "-nosound" the engine makes no
// audio object, so nothing reserves the output and no file is written.
#include "tests/launch/LaunchFixture.h"
#include "tests/support/WholeFile.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <iterator>
#include <string>

namespace
{
	using FSampleSoundProcessTest = FLaunchTest;

	std::string ReadText(const std::string& Path)
	{
		return ReadWholeFile(Path);
	}
}

TEST_F(FSampleSoundProcessTest, TheSoundSwitchDecidesWhetherTheWavIsWritten)
{
	struct FCase
	{
		const char* Switch;
		bool Written;
	} Cases[] = {{"", true}, {"-nosound", false}};
	for (const FCase& C : Cases)
	{
		SCOPED_TRACE(*C.Switch ? C.Switch : "with sound");
		const std::string Wav = Root + "/sound" + C.Switch + ".wav";
		const std::string Output = Root + "/out" + C.Switch + ".txt";
		std::vector<std::string> Args = {"Menumap0.jexmap"};
		if (*C.Switch)
			Args.push_back(C.Switch);
		const int Pid = SpawnModule(BuiltProgram("qoron"), Args,
			{std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_AUDIO_WAV=" + Wav, "QOR_RUN_FRAMES=10"}, Output);
		ASSERT_NE(Pid, 0);
		int Status = 0;
		bool Exited = false;
		EXPECT_TRUE(WaitUntil([&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); }, 60));
		ASSERT_TRUE(Exited) << ReadText(Output);
		EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << ReadText(Output);
		struct stat Info = {};
		const bool Exists = stat(Wav.c_str(), &Info) == 0;
		EXPECT_EQ(Exists, C.Written) << ReadText(Output);
		if (C.Written)
		{
			EXPECT_GT(Info.st_size, 44) << "the output's blocks follow the header";
		}
	}
}
