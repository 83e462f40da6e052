// The main job's whole run as scripts/run.sh plays it: a module started
// without arguments on an empty memory stick plays the stored Play.input
// (tests/launch/replay/make-play.py writes it) from the title screen
// through profile creation, the main menu, the story page, the chapter
// select and the difficulty page into the first story mission; there the
// walk throws a grenade at the sentry (its blast also kills one of the
// player's own riflemen beside him), kills him, orders the squad, takes
// the MG42's fire past the bunker trigger, kills German2 at the gun and
// German1 behind the ramp, and on the mission complete page saves the
// profile ("MC_SAVE"). Every 60th state line of each module is its stored
// digest (QOR_REPLAY_UPDATE=1 writes them afresh, as
// scripts/update-replay-digests.sh does); the online module's lines then
// show each stage in order, and the stick holds the profile with the
// mission's medal, read back by the profile store.
#include "tests/launch/LaunchFixture.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/saves/ProfileStore.h"
#include "launch/FrontEndHostLink.h"
#include "launch/VolatileMemory.h"
#include "platform/SaveData.h"
#include "platform/VolatileMemory.h"
#include "tests/support/FreshProcess.h"

#include <sys/wait.h>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	constexpr int PlayDigestEvery = 60;

	class FPlayProcessTest : public FLaunchTest
	{
	protected:
		void SetUp() override
		{
			FLaunchTest::SetUp();
			PlatformResetSaveData();
			PlatformReleaseVolatileBlock();
			ASSERT_EQ(AcquireVolatileMemory(1), 0);
			InstallFrontEndHost();
		}
		void TearDown() override
		{
			PlatformResetSaveData();
			PlatformReleaseVolatileBlock();
			FLaunchTest::TearDown();
		}

		FRemovedFolder QuietDisc;

		static std::string InputPath() { return std::string(QOR_REPLAY_DIR) + "/Play.input"; }

		// Module without arguments on the test's empty stick playing the
		// whole input, its frames undrawn (the lines do not depend on the
		// drawing); answers every 60th frame's state line.
		std::vector<std::string> Play(const char* Module)
		{
			if (QuietDisc.Path.empty())
				QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_play_disc");
			EXPECT_FALSE(QuietDisc.Path.empty());
			std::istringstream Input(ReadWholeFile(InputPath()));
			int Frames = -1;
			for (std::string Line; std::getline(Input, Line);)
				Frames++;
			const std::string Out = Root + "/play_" + Module + ".txt";
			const std::vector<std::string> Settings = {"QOR_DISC0=" + QuietDisc.Path.string(), "QOR_MS0=" + MsDir, "QOR_INPUT=" + InputPath(),
				"QOR_SEED=20061", "QOR_LOCAL_TIME=2006-06-01 12:00:00", "QOR_STATE_EVERY=" + std::to_string(PlayDigestEvery),
				"QOR_RUN_FRAMES=" + std::to_string(Frames), "QOR_FRAME_DIR=", "QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=", "QOR_AUDIO_WAV=",
				ReplayNoWaitSetting()};
			const int Pid = SpawnModule(BuiltProgram(Module), {}, Settings, Out);
			int Status = -1;
			if (Pid > 0)
				waitpid(Pid, &Status, 0);
			EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << ReadWholeFile(Out);
			std::vector<std::string> States;
			std::istringstream Lines(ReadWholeFile(Out));
			for (std::string Line; std::getline(Lines, Line);)
				if (Line.rfind("Frame ", 0) == 0)
					States.push_back(Line);
			return States;
		}

		// The lines against the module's stored ones (or, under
		// QOR_REPLAY_UPDATE, written as them).
		static void CheckDigests(const std::vector<std::string>& States, const std::string& Module)
		{
			const std::string Digests = std::string(QOR_REPLAY_DIR) + "/Play." + Module + ".digests";
			if (getenv("QOR_REPLAY_UPDATE"))
			{
				std::string Text;
				for (const std::string& Line : States)
					Text += Line + "\n";
				WriteWholeFile(Digests, Text);
				return;
			}
			std::istringstream In(ReadWholeFile(Digests));
			std::vector<std::string> Want;
			for (std::string Line; std::getline(In, Line);)
				Want.push_back(Line);
			ASSERT_FALSE(Want.empty()) << "no stored lines in " << Digests << " (scripts/update-replay-digests.sh writes them)";
			for (size_t i = 0; i < Want.size() || i < States.size(); i++)
				ASSERT_EQ(i < States.size() ? States[i] : "(no line)", i < Want.size() ? Want[i] : "(no line)")
					<< Module << ": line " << i + 1 << " differs from " << Digests;
		}

		// The index of the first line from From on holding every one of
		// Parts, or -1.
		static int FirstLine(const std::vector<std::string>& States, int From, std::initializer_list<const char*> Parts)
		{
			for (int i = std::max(From, 0); i < (int)States.size(); i++)
			{
				bool All = true;
				for (const char* Part : Parts)
					All = All && States[i].find(Part) != std::string::npos;
				if (All)
					return i;
			}
			return -1;
		}
	};
}

TEST_F(FPlayProcessTest, TheWholeRunGoesFromTheTitleToTheSavedMedalOnBothModules)
{
	// The online module: every stage in order, each after the one before.
	const std::vector<std::string> Online = Play("qoron");
	CheckDigests(Online, "qoron");
	const struct
	{
		const char* What;
		std::initializer_list<const char*> Parts;
	} Stages[] = {
		{"the title screen", {"; menu P_MemoryCard, profile none"}},
		{"profile creation", {"; menu P_CreateProfile"}},
		{"the main menu with the new profile", {"; menu P_MainMenu, profile BRAVO_1"}},
		{"the story page", {"; menu P_Story"}},
		{"the chapter select", {"; menu P_ChaptersB"}},
		{"the difficulty page", {"; menu P_Difficulty"}},
		{"the mission at NORMAL", {"level M01_BEACH", "mission story 0 M01_BEACH difficulty 1", "; menu none, profile BRAVO_1"}},
		{"the grenade thrown", {"grenades 1"}},
		{"the sentry's fall", {"UnitGerman0 2/3"}},
		{"the squad's order", {"squads: UnitUSA0 2/2 at", "dest CornerB2"}},
		{"the bunker reached under the MG42", {"objective ReachBunker 2", "MG42Gun0 of German2", "burst 1"}},
		{"German2 at the gun fallen", {"UnitGerman0 1/3"}},
		{"German1 fallen: the squad taken", {"UnitGerman0 0/3", "objective TakeSquad 2"}},
		{"the mission complete page", {"objective Mission 2", "; menu P_Completed"}},
		{"the save's questions", {"; menu Dialog"}},
		{"the menu map's chapter select after the save", {"level MENUMAP0", "; menu P_ChaptersB"}},
	};
	int From = 0;
	for (const auto& Stage : Stages)
	{
		const int At = FirstLine(Online, From, Stage.Parts);
		ASSERT_GE(At, 0) << Stage.What << " after line " << From;
		From = At;
	}
	// The player lives through it.
	EXPECT_EQ(FirstLine(Online, 0, {"objective TakeSquad 3"}), -1);

	// The profile on the stick, as the profile store loads it: the name
	// typed, NORMAL's medal for the first mission, its title.
	{
		FProfileStore* Store = SaveProfileManager();
		Store->ResetRequest();
		FSaveDataScript Script;
		Script.Slot = 0;
		PlatformSetSaveDataScript(Script);
		Store->ListLoad();
		for (INT Frame = 0; Frame < 100 && Store->GetStatus() == 0; Frame++)
			Store->Update();
		ASSERT_EQ(Store->GetStatus(), 2);
		const FOptionsRecord& Saved = Store->GetRecord();
		EXPECT_STREQ(Saved.ProfileName, "BRAVO_1");
		EXPECT_EQ(Saved.ChapterDifficulty[0], 1);
		EXPECT_EQ(Saved.LastMission, 0);
		EXPECT_NE(Saved.LastMissionTitle[0], 0);
	}

	// The offline module plays the same input from its own title screen
	// into the same mission (whose offline build holds more: its lines are
	// its own).
	PlatformResetSaveData();
	std::filesystem::remove_all(MsDir);
	std::filesystem::create_directories(MsDir);
	const std::vector<std::string> Offline = Play("qoroff");
	CheckDigests(Offline, "qoroff");
	From = 0;
	for (const char* Page : {"; menu P_CreateProfile", "; menu P_MainMenu, profile BRAVO_1", "; menu P_ChaptersB", "; menu P_Difficulty"})
	{
		const int At = FirstLine(Offline, From, {Page});
		ASSERT_GE(At, 0) << Page;
		From = At;
	}
	EXPECT_GE(FirstLine(Offline, From, {"level M01_BEACH", "mission story 0 M01_BEACH difficulty 1", "UnitGerman0 2/3"}), 0);
}
