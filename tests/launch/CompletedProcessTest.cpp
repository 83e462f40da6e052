// The mission complete page as a player reaches it: qoron on the sample's
// first mission as a story start at NORMAL carries it
// ('M01_BEACH.jexmap?Diff=1?QTP=1'), playing the stored Completed.input:
// the mission's winning walk, then on the page the medal panel's QUIT
// (Circle), YES on "POP_QUIT" and YES on "MC_SAVE". "P_Completed" opens
// with the "succeed" music's own tone (392 Hz), the save writes the stick,
// whose record then holds NORMAL's medal for the mission and its title,
// and the menu map boots with the story page on top (the sample's list
// names one story mission, so the page leaves for the menu map).
//
// The same run on a stick that holds a profile already: the mission
// booted from the command line loaded none, so its save goes into a free
// save and the stick's profile stays as it was.
//
// The input is the winning walk's (M01_BEACH_win.input) followed by the
// page's keys; until it is stored the test is skipped.
#include "tests/launch/LaunchFixture.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/saves/ProfileStore.h"
#include "launch/VolatileMemory.h"
#include "launch/client/PSPSaveData.h"
#include "platform/SaveData.h"
#include "platform/VolatileMemory.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/WavTones.h"

#include <sys/wait.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	namespace fs = std::filesystem;

	// The mission-completed music's tone and the frames the run may take.
	constexpr int SucceedToneHz = 392;
	constexpr int CompletedRunFrames = 3000;

	class FCompletedProcessTest : public FLaunchTest
	{
	protected:
		FRemovedFolder QuietDisc;

		// Whether a quarter second of the sound holds a loud tone of Hz.
		// The level goes on ticking under the page, so the mission's
		// positional loops (the crate's hum, the fountain) play with the
		// music: the tone's own part of the sound is measured.
		static bool HoldsTone(const std::string& Sound, int Hz)
		{
			for (double Level : QuarterSecondLevelsAt(Sound, Hz))
				if (Level > 1000)
					return true;
			return false;
		}

		// The stick's save Name (its data and its parameter file).
		std::string SaveFile(const char* Name, const char* File) const
		{
			return (fs::path(MsDir) / "PSP/SAVEDATA" / (std::string(PROFILE_TITLE_ID) + Name) / File).string();
		}
		// The record of the stick's save Name (bytes 36 on of the record).
		FOptionsRecord StickRecord(const char* Name = "0") const
		{
			FOptionsRecord Record{};
			const std::string Bytes = ReadWholeFile(SaveFile(Name, "DATA.BIN"));
			if (Bytes.size() == sizeof(Record) - 36)
				memcpy(reinterpret_cast<BYTE*>(&Record) + 36, Bytes.data(), Bytes.size());
			return Record;
		}

		// qoron on the mission as a story start at NORMAL carries it,
		// playing Completed.input with the sound into Wav; answers its
		// output.
		std::string PlayCompleted(const std::string& Input, const std::string& Wav)
		{
			QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_completed_disc");
			EXPECT_FALSE(QuietDisc.Path.empty());
			const std::string Out = Root + "/completed.txt";
			const std::vector<std::string> Settings = {"QOR_DISC0=" + QuietDisc.Path.string(), "QOR_MS0=" + MsDir, "QOR_INPUT=" + Input,
				"QOR_STATE_EVERY=1", "QOR_RUN_FRAMES=" + std::to_string(CompletedRunFrames), "QOR_FRAME_DIR=", "QOR_RECORD_INPUT=",
				"QOR_INPUT_RESUME=", "QOR_AUDIO_WAV=" + Wav, ReplayNoWaitSetting()};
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

TEST_F(FCompletedProcessTest, TheWonMissionsPageSavesTheMedalAndLeavesForTheStoryPage)
{
	const std::string Input = std::string(QOR_REPLAY_DIR) + "/Completed.input";
	if (!fs::exists(Input))
		GTEST_SKIP() << "Completed.input (the winning walk, then Circle, Cross, Cross on the page) is not stored yet";
	const std::string Wav = Root + "/completed.wav";
	const std::string Output = PlayCompleted(Input, Wav);
	// The page, then after the save the menu map's story page.
	bool Completed = false, Story = false;
	std::istringstream Lines(Output);
	for (std::string Line; std::getline(Lines, Line);)
		if (Line.rfind("Frame ", 0) == 0)
		{
			Completed = Completed || Line.find("; menu P_Completed") != std::string::npos;
			Story = Story || (Completed && Line.find("; menu P_Story") != std::string::npos);
		}
	EXPECT_TRUE(Completed) << Output;
	EXPECT_TRUE(Story) << "the menu map's story page after the save";
	EXPECT_TRUE(HoldsTone(ReadWholeFile(Wav), SucceedToneHz)) << "the succeed music";
	const FOptionsRecord Saved = StickRecord();
	EXPECT_EQ(Saved.ChapterDifficulty[0], 1);
	EXPECT_EQ(Saved.LastMission, 0);
	EXPECT_NE(Saved.LastMissionTitle[0], 0);
}

// The same walk and keys on a stick that already holds a profile: the
// mission booted from the command line loaded none, so the page's save
// goes into a free save beside it and the stick's profile stays as it was.
TEST_F(FCompletedProcessTest, ASaveWithoutALoadedProfileLeavesTheSticksProfileAsItWas)
{
	const std::string Input = std::string(QOR_REPLAY_DIR) + "/Completed.input";
	if (!fs::exists(Input))
		GTEST_SKIP() << "Completed.input is not stored yet";
	{
		PlatformResetSaveData();
		PlatformReleaseVolatileBlock();
		ASSERT_EQ(AcquireVolatileMemory(1), 0);
		FPSPSaveData Stick;
		Stick.SetRequest(PROFILE_TITLE_ID, PROFILE_SAVE_TITLE, 1);
		FOptionsRecord Alpha;
		MakeNewOptionsRecord(Alpha);
		strcpy(Alpha.ProfileName, "ALPHA");
		Alpha.ChapterDifficulty[0] = 3;
		ASSERT_TRUE(Stick.ListSave(reinterpret_cast<BYTE*>(&Alpha)));
		for (INT Frame = 0; Frame < 100 && Stick.State == SAVESTATE_Running; Frame++)
			Stick.Update();
		ASSERT_EQ(Stick.State, SAVESTATE_Done);
		PlatformResetSaveData();
		PlatformReleaseVolatileBlock();
	}
	const std::string Data = ReadWholeFile(SaveFile("0", "DATA.BIN")), Param = ReadWholeFile(SaveFile("0", "PARAM.SFO"));
	ASSERT_FALSE(Data.empty() || Param.empty());
	const std::string Output = PlayCompleted(Input, Root + "/completed.wav");
	EXPECT_NE(Output.find("; menu P_Story"), std::string::npos) << "the menu map's story page after the save";
	EXPECT_EQ(ReadWholeFile(SaveFile("0", "DATA.BIN")), Data) << "the stick's profile";
	EXPECT_EQ(ReadWholeFile(SaveFile("0", "PARAM.SFO")), Param);
	EXPECT_STREQ(StickRecord("0").ProfileName, "ALPHA");
	// The mission's progress in the new save beside it.
	const FOptionsRecord Saved = StickRecord("1");
	EXPECT_EQ(Saved.ChapterDifficulty[0], 1);
	EXPECT_NE(Saved.LastMissionTitle[0], 0);
	EXPECT_EQ(Saved.ProfileName[0], 0);
}
