// The mission failed page as a player reaches it: qoron on the sample's
// first mission as a story start at NORMAL carries it
// ('M01_BEACH.jexmap?Diff=1?QTP=1'), playing the stored Failed.input:
// the mission's lost walk, then on the page Down to RESTART, Cross and
// Cross on "POP_RESTART" (YES). "P_Failed" opens with the "failed"
// music's own tone (147 Hz), the question's box opens over it, and the
// same mission boots again: the page gone, the level's start again.
//
// The input is the lost walk's (M01_BEACH_lose.input) followed by the
// page's keys (make-failed.py). Two process runs without drawing, a few
// seconds each: the reboot starts the sound's file again, so the tone is
// heard in a run that stops at the question.
#include "tests/launch/LaunchFixture.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/WavTones.h"

#include <sys/wait.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	namespace fs = std::filesystem;

	constexpr int FailedToneHz = 147;
	constexpr int FailedRunFrames = 1990;
	// The question is up, YES not yet pressed.
	constexpr int QuestionFrames = 1670;

	class FFailedProcessTest : public FLaunchTest
	{
	protected:
		FRemovedFolder QuietDisc;

		// The level's ambience goes on under the page: the tone is looked
		// for at its own pitch.
		static bool HoldsTone(const std::string& Sound, double Hz)
		{
			for (double Level : QuarterSecondLevelsAt(Sound, Hz))
				if (Level > 1000)
					return true;
			return false;
		}
		// The module's output of a run of Frames frames of the input, its
		// sound into Wav.
		std::string Run(const std::string& Input, int Frames, const std::string& Wav)
		{
			const std::string Out = Root + "/failed" + std::to_string(Frames) + ".txt";
			const std::vector<std::string> Settings = {"QOR_DISC0=" + QuietDisc.Path.string(), "QOR_MS0=" + MsDir,
				"QOR_INPUT=" + Input, "QOR_STATE_EVERY=10", "QOR_RUN_FRAMES=" + std::to_string(Frames), "QOR_FRAME_DIR=",
				"QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=", "QOR_AUDIO_WAV=" + Wav, ReplayNoWaitSetting()};
			const int Pid = SpawnModule(BuiltProgram("qoron"), {"M01_BEACH.jexmap?Diff=1?QTP=1"}, Settings, Out);
			EXPECT_GT(Pid, 0);
			int Status = -1;
			if (Pid > 0)
				waitpid(Pid, &Status, 0);
			const std::string Output = ReadWholeFile(Out);
			EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Output;
			return Output;
		}
	};
}

TEST_F(FFailedProcessTest, TheLostMissionsPageRestartsTheMissionOnYes)
{
	const std::string Input = std::string(QOR_REPLAY_DIR) + "/Failed.input";
	ASSERT_TRUE(fs::exists(Input));
	QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_failed_disc");
	ASSERT_FALSE(QuietDisc.Path.empty());
	const std::string Wav = Root + "/failed.wav";
	EXPECT_TRUE(Run(Input, QuestionFrames, Wav).find("; menu Dialog") != std::string::npos) << "the question is up";
	EXPECT_TRUE(HoldsTone(ReadWholeFile(Wav), FailedToneHz)) << "the failed music";
	const std::string Output = Run(Input, FailedRunFrames, Wav);
	// The page, the question over it, then the mission from its start: the
	// player alive again with the page gone.
	bool Failed = false, Question = false, Rebooted = false;
	std::istringstream Lines(Output);
	for (std::string Line; std::getline(Lines, Line);)
		if (Line.rfind("Frame ", 0) == 0)
		{
			Failed = Failed || Line.find("; menu P_Failed") != std::string::npos;
			Question = Question || (Failed && Line.find("; menu Dialog") != std::string::npos);
			Rebooted = Rebooted ||
				(Question && Line.find("level M01_BEACH") != std::string::npos &&
					Line.find("; menu none") != std::string::npos && Line.find("pawn none") == std::string::npos);
		}
	EXPECT_TRUE(Failed) << Output;
	EXPECT_TRUE(Question) << "the restart question";
	EXPECT_TRUE(Rebooted) << "the mission again after YES";
}

// RELOAD after the checkpoint the lost walk saves (its Square order):
// Cross on the line focused first and YES open "P_LOAD", and the mission
// restarts from the checkpoint: the player alive again where it was taken,
// the Germans and the objectives as they were then. The input is the
// lost walk with those keys, written here.
TEST_F(FFailedProcessTest, ReloadAfterTheCheckpointLoadsIt)
{
	const std::string Input = Root + "/reload.input";
	{
		std::ifstream Lost(std::string(QOR_REPLAY_DIR) + "/M01_BEACH_lose.input");
		std::ofstream Out(Input);
		int Frame = 0;
		for (std::string Line; std::getline(Lost, Line);)
			if (!Line.empty())
				Out << Line << "\n", Frame += Line.rfind("qor-input", 0) == 0 ? 0 : 1;
		char Line[80];
		for (const auto& [Frames, Buttons] : {std::pair{40, 0}, {6, 0x4000}, {40, 0}, {6, 0x4000}, {200, 0}})
			for (int i = 0; i < Frames; i++)
			{
				snprintf(Line, sizeof(Line), "%d 0.0166666675 0x%08x 0 128 128\n", Frame++, Buttons);
				Out << Line;
			}
	}
	QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_failed_reload_disc");
	ASSERT_FALSE(QuietDisc.Path.empty());
	const std::string Output = Run(Input, 1850, Root + "/reload.wav");
	bool Failed = false, Load = false;
	std::string Back;
	std::istringstream Lines(Output);
	for (std::string Line; std::getline(Lines, Line) && Back.empty();)
		if (Line.rfind("Frame ", 0) == 0)
		{
			Failed = Failed || Line.find("; menu P_Failed") != std::string::npos;
			Load = Load || (Failed && Line.find("; menu P_LOAD") != std::string::npos);
			if (Load && Line.find("; menu none") != std::string::npos && Line.find("pawn jexPlayerPawn") != std::string::npos)
				Back = Line;
		}
	EXPECT_TRUE(Failed) << Output;
	EXPECT_TRUE(Load) << "the loading page";
	ASSERT_FALSE(Back.empty()) << "the player alive again at the checkpoint\n"
							   << Output;
	// The mission as the checkpoint held it: the player where the walk
	// stood at its Square (the start), the three Germans alive and only
	// the bunker's objective open, its lost end undone.
	double X = 0, Y = 0;
	const size_t At = Back.find("player at (");
	ASSERT_NE(At, std::string::npos) << Back;
	ASSERT_EQ(sscanf(Back.c_str() + At, "player at (%lf, %lf,", &X, &Y), 2) << Back;
	EXPECT_LT(std::hypot(X - 96.0, Y - 96.0), 8.0) << Back;
	EXPECT_NE(Back.find("UnitGerman0 3/3"), std::string::npos) << Back;
	EXPECT_NE(Back.find("objective ReachBunker 1"), std::string::npos) << Back;
	EXPECT_EQ(Back.find("objective TakeSquad"), std::string::npos) << Back;
	EXPECT_EQ(Back.find("objective Mission"), std::string::npos) << Back;
}
