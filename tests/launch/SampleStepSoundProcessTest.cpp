// The soldiers' footsteps as the offline executable plays the stored walk
// with QOR_AUDIO_WAV set: the sample soldier's forward walk plays the
// bank's step tone at each footfall, so the WAV holds the tone while the
// riflemen walk the squad's walk at the mission's start and while the
// player's pawn walks.
#include "tests/launch/LaunchFixture.h"
#include "devkit/sound/SampleSound.h"
#include "tests/sound/TonePeak.h"
#include "tests/support/WholeFile.h"

#include <sys/wait.h>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace
{
	using FSampleStepSoundProcessTest = FLaunchTest;

	std::string ReadStepFile(const std::string& Path)
	{
		return ReadWholeFile(Path);
	}
}

TEST_F(FSampleStepSoundProcessTest, TheStepToneIsHeardWhileThePlayerWalks)
{
	const FSampleSoundEvent* Step = FindSampleSoundEvent("StepTone");
	ASSERT_NE(Step, nullptr);
	const std::string Wav = Root + "/steps.wav";
	const std::string Output = Root + "/steps.txt";
	// 360 frames: the player stands at its start for the first two seconds
	// of sound, then walks into the second room.
	// What it checks is the sound: the frames go undrawn.
	const std::filesystem::path Disc = CopySampleDiscWithoutDrawing("qor_step_sound_disc");
	ASSERT_FALSE(Disc.empty());
	const FRemovedFolder Removal{Disc};
	const int Pid = SpawnModule(BuiltProgram("qoroff"), {"M01_BEACH.jexmap"},
		{"QOR_DISC0=" + Disc.string(), "QOR_AUDIO_WAV=" + Wav, std::string("QOR_INPUT=") + QOR_REPLAY_DIR "/M01_BEACH.input",
			"QOR_SEED=20061", "QOR_RUN_FRAMES=360", ReplayNoWaitSetting()},
		Output);
	ASSERT_NE(Pid, 0);
	int Status = 0;
	bool Exited = false;
	EXPECT_TRUE(WaitUntil([&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); }, 120));
	ASSERT_TRUE(Exited) << ReadStepFile(Output);
	ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << ReadStepFile(Output);
	const std::vector<int16_t> Samples = WavFileSamples(Wav);
	ASSERT_FALSE(Samples.empty());
	// The tone's level in each tenth of a second.
	const std::vector<double> Levels = ToneByWindow(Samples, Step->Tone, 4410);
	ASSERT_GT(Levels.size(), 30u) << "three seconds of sound at least";
	// Steps, each a tenth of a second, one a footfall: the riflemen's in the
	// first two seconds, the squad's walk at the mission's start (the player
	// stands), the player's once he walks.
	auto StepsIn = [&](size_t From, size_t To) {
		INT Steps = 0;
		for (size_t i = std::max<size_t>(From, 1); i < To; i++)
			Steps += Levels[i] > 1000.0 && Levels[i - 1] <= 1000.0;
		return Steps;
	};
	EXPECT_GE(StepsIn(0, 20), 2) << "the squad's walk";
	EXPECT_GE(StepsIn(20, Levels.size()), 2) << "the player's";
}
