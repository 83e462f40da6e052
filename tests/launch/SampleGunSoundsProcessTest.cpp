// The MG42's sounds as the offline executable plays the stored fire input
// with QOR_AUDIO_WAV set: German2's gun holds the bank's loop tone for each
// burst his firing controller fires at an enemy it sees (the player in
// room B, then the riflemen) and plays the stop tone once as one ends; the
// crossing's tanks hold their bursts' tones while the bursts last.
#include "tests/launch/LaunchFixture.h"
#include "devkit/sound/SampleSound.h"
#include "tests/sound/TonePeak.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/WavTones.h"

#include <algorithm>
#include <sys/wait.h>
#include <string>
#include <vector>

namespace
{
	using FSampleGunSoundsProcessTest = FLaunchTest;

	// The runs of windows whose level is above Threshold: first and
	// one past the last window of each.
	std::vector<std::pair<size_t, size_t>> GunToneRuns(const std::vector<double>& Levels, double Threshold)
	{
		std::vector<std::pair<size_t, size_t>> Runs;
		for (size_t i = 0; i < Levels.size(); i++)
		{
			if (Levels[i] <= Threshold)
				continue;
			if (Runs.empty() || Runs.back().second != i)
				Runs.push_back({i, i + 1});
			else
				Runs.back().second = i + 1;
		}
		return Runs;
	}
}

TEST_F(FSampleGunSoundsProcessTest, TheMG42sBurstAtThePlayerHoldsTheLoopTone)
{
	const FSampleSoundEvent* Loop = FindSampleSoundEvent("MG42Loop");
	const FSampleSoundEvent* Stop = FindSampleSoundEvent("MG42Stop");
	ASSERT_TRUE(Loop && Stop);
	const std::string Wav = Root + "/guns.wav";
	const std::string Output = Root + "/guns.txt";
	// The stored fire input until German2 has fallen to the riflemen (its
	// first 1740 frames): he fires at the player in room B, then at the
	// riflemen there. What it checks is the sound: the frames go undrawn.
	const std::filesystem::path Disc = CopySampleDiscWithoutDrawing("qor_gun_sounds_disc");
	ASSERT_FALSE(Disc.empty());
	const FRemovedFolder Removal{Disc};
	const int Pid = SpawnModule(BuiltProgram("qoroff"), {"M01_BEACH.jexmap"},
		{"QOR_DISC0=" + Disc.string(), "QOR_AUDIO_WAV=" + Wav, std::string("QOR_INPUT=") + QOR_REPLAY_DIR "/M01_BEACH_fire.input",
			"QOR_SEED=20061", "QOR_LOCAL_TIME=2006-06-01 12:00:00", "QOR_RUN_FRAMES=1740", ReplayNoWaitSetting()},
		Output);
	ASSERT_NE(Pid, 0);
	int Status = 0;
	bool Exited = false;
	EXPECT_TRUE(WaitUntil([&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); }, 120));
	ASSERT_TRUE(Exited) << ReadWholeFile(Output);
	ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << ReadWholeFile(Output);
	const std::vector<int16_t> Samples = WavFileSamples(Wav);
	// The tones' levels in each twentieth of a second.
	const size_t Window = 2205;
	const std::vector<double> Loops = ToneByWindow(Samples, Loop->Tone, Window), Stops = ToneByWindow(Samples, Stop->Tone, Window);
	ASSERT_GT(Loops.size(), 200u) << "ten seconds of sound at least";
	const std::vector<std::pair<size_t, size_t>> Bursts = GunToneRuns(Loops, 0.25 * Loop->Amplitude);
	const std::vector<std::pair<size_t, size_t>> Ends = GunToneRuns(Stops, 0.25 * Stop->Amplitude);
	// German2's firing controller fires while he sees an enemy: a burst at
	// the player from about frame 780 (13 s), as the walk brings him into
	// room B, until a while after he has stepped out of its view behind the
	// ramp, then one at the riflemen, whom the player's last order (frame
	// 1359) sends on east into the gun's view; its loop tone held while each
	// lasts, the stop tone once as each ends.
	ASSERT_EQ(Bursts.size(), 2u) << "a burst at the player, then one at the riflemen";
	EXPECT_GT(Bursts[0].first, 240u) << "no burst before the player walks into room B";
	ASSERT_EQ(Ends.size(), 2u) << "the stop tone once as each burst ends";
	for (size_t i = 0; i < 2; i++)
	{
		EXPECT_GE(Ends[i].first + 1, Bursts[i].second) << "burst " << i;
		EXPECT_LE(Ends[i].first, Bursts[i].second + 2) << "burst " << i;
	}
	EXPECT_LT(Ends[0].second, Bursts[1].first);
	EXPECT_GT(Bursts[1].first, 1359u / 3) << "no burst at the riflemen before the last order";
}

// The crossing's tank bursts as the offline executable plays its stored
// input with QOR_AUDIO_WAV set: the Sherman's bow and coaxial guns fire at
// the soldier on the rise from about 1.5 s until he falls (about 3.5 s),
// each burst holding its loop tone; the parked Panzer's bow gun (the same
// bow tone) fires at the friend once its hull has come round, from about
// 4.75 s to 8.5 s. Between and after the bursts the tones are gone (each
// burst's end stops its loop).
TEST_F(FSampleGunSoundsProcessTest, TheTanksBurstsHoldTheirTonesUntilTheBurstsEnd)
{
	const std::string Wav = Root + "/crossing.wav";
	const std::string Output = Root + "/crossing.txt";
	const std::filesystem::path Disc = CopySampleDiscWithoutDrawing("qor_tank_sounds_disc");
	ASSERT_FALSE(Disc.empty());
	const FRemovedFolder Removal{Disc};
	const int Pid = SpawnModule(BuiltProgram("qoroff"), {"M02_CROSSING.jexmap"},
		{"QOR_DISC0=" + Disc.string(), "QOR_AUDIO_WAV=" + Wav, std::string("QOR_INPUT=") + QOR_REPLAY_DIR "/M02_CROSSING.input", "QOR_RUN_FRAMES=720",
			ReplayNoWaitSetting()},
		Output);
	ASSERT_NE(Pid, 0);
	int Status = 0;
	bool Exited = false;
	EXPECT_TRUE(WaitUntil([&] { return Exited || (Exited = waitpid(Pid, &Status, WNOHANG) == Pid); }, 120));
	ASSERT_TRUE(Exited) << ReadWholeFile(Output);
	ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << ReadWholeFile(Output);
	const std::string Sound = ReadWholeFile(Wav);
	// Each tone's last quarter heard, and the quarter its first silence
	// (between the two tanks' bow bursts) begins.
	const struct
	{
		const char* Name;
		size_t LastHeard;
		size_t QuietFrom;
	} Tones[] = {{"TankCoaxBurst", 16, 0}, {"TankBowBurst", 34, 16}};
	for (const auto& [Name, LastHeard, QuietFrom] : Tones)
	{
		const FSampleSoundEvent* Burst = FindSampleSoundEvent(Name);
		ASSERT_NE(Burst, nullptr) << Name;
		const std::vector<double> Levels = QuarterSecondLevelsAt(Sound, Burst->Tone);
		ASSERT_GE(Levels.size(), 44u) << "eleven seconds of sound at least";
		size_t First = Levels.size(), Last = 0;
		for (size_t q = 0; q < Levels.size(); q++)
			if (Levels[q] > 0.05 * Burst->Amplitude)
			{
				First = std::min(First, q);
				Last = q;
			}
		ASSERT_LT(First, Levels.size()) << Name << ": the burst is heard";
		EXPECT_GE(First, 4u) << Name << ": nothing before the guns react";
		EXPECT_LE(Last, LastHeard) << Name << ": the loop stops when the bursts end";
		for (size_t q = Last + 2; q < Levels.size(); q++)
			EXPECT_LT(Levels[q], 0.01 * Burst->Amplitude) << Name << " at quarter " << q;
		if (QuietFrom)
		{
			for (size_t q = QuietFrom; q < QuietFrom + 2; q++)
				EXPECT_LT(Levels[q], 0.01 * Burst->Amplitude) << Name << " between the tanks' bursts, at quarter " << q;
		}
	}
}
