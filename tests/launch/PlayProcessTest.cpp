// The main job's whole run as scripts/run.sh plays it: a module started
// without arguments on an empty memory stick plays the stored Play.input
// (tests/launch/replay/make-play.py writes it) from the title screen
// through profile creation, the main menu, the story page, the chapter
// select and the difficulty page into the first story mission; there the
// walk throws a grenade at the sentry, kills him, orders the squad, takes
// the MG42's fire past the bunker trigger, kills German2 at the gun and
// German1 behind the ramp, and on the mission complete page saves the
// profile ("MC_SAVE"). Every 60th state line of each module is its stored
// digest (QOR_REPLAY_UPDATE=1 writes them afresh, as
// scripts/update-replay-digests.sh does); the online module's lines then
// show each stage in order, and the stick holds the profile with the
// mission's medal, read back by the profile store.
//
// The online run is the one run.sh shows: drawn, with the stage report,
// the contact sheet and the sound file on. Its "Stage:" lines (the
// sound's place aside) are compared with the stored Play.stages, its sheet
// pixel for pixel with Play_contact_sheet.png (QOR_GOLDEN_UPDATE=1 writes
// it), its frame folder holds each stage's frame, and its end one
// loudness line a stage, each stage of half a second or more heard.
#include "tests/launch/LaunchFixture.h"
#include "tests/launch/StoredLines.h"
#include "launch/ContactSheet.h"
#include "tests/support/GoldenPicture.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/saves/ProfileStore.h"
#include "tests/support/ProfileSaves.h"
#include "platform/SaveData.h"
#include "tests/support/FreshProcess.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	constexpr int PlayDigestEvery = 60;

	class FPlayProcessTest : public TProfileSavesTest<FLaunchTest>
	{
	protected:
		FRemovedFolder QuietDisc;

		static std::string InputPath() { return std::string(QOR_REPLAY_DIR) + "/Play.input"; }

		std::string Frames() const { return Root + "/frames"; }
		std::string Sheet() const { return Root + "/sheet.png"; }

		// Module without arguments on the test's empty stick playing the
		// whole input; answers every 60th frame's state line and keeps the
		// whole output in Output. With Report the run is the one run.sh
		// shows (drawn, the stages, their sheet and the sound file);
		// without, its frames are not drawn (the lines do not depend on the
		// drawing).
		std::vector<std::string> Play(const char* Module, bool Report)
		{
			if (!Report && QuietDisc.Path.empty())
				QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_play_disc");
			EXPECT_TRUE(Report || !QuietDisc.Path.empty());
			std::istringstream Input(ReadWholeFile(InputPath()));
			int Count = -1;
			for (std::string Line; std::getline(Input, Line);)
				Count++;
			const std::string Out = Root + "/play_" + Module + ".txt";
			std::vector<std::string> Settings = {"QOR_MS0=" + MsDir, "QOR_INPUT=" + InputPath(), "QOR_SEED=20061",
				"QOR_LOCAL_TIME=2006-06-01 12:00:00", "QOR_STATE_EVERY=" + std::to_string(PlayDigestEvery),
				"QOR_RUN_FRAMES=" + std::to_string(Count), "QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=", "QOR_WINDOW=", ReplayNoWaitSetting()};
			if (Report)
			{
				std::filesystem::create_directories(Frames());
				Settings.insert(Settings.end(), {std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0, "QOR_STAGE_REPORT=1", "QOR_CONTACT_SHEET=" + Sheet(), "QOR_AUDIO_WAV=" + Root + "/sound.wav", "QOR_FRAME_DIR=" + Frames(), "QOR_FRAME_EVERY=100000"});
			}
			else
			{
				Settings.insert(Settings.end(), {"QOR_DISC0=" + QuietDisc.Path.string(), "QOR_FRAME_DIR=", "QOR_AUDIO_WAV=", "QOR_STAGE_REPORT="});
			}
			const bool Exited = RunModuleToEnd(BuiltProgram(Module), {}, Settings, Out);
			Output = ReadWholeFile(Out);
			EXPECT_TRUE(Exited) << Output;
			return StateLines(Output);
		}
		std::string Output;

		// The report of the run in Output: its stage lines against the
		// stored ones, the sheet against the stored picture, the stages'
		// frames and their sound.
		void CheckStageReport()
		{
			// The stage lines, their sound's place aside, which never goes back.
			std::vector<std::string> Stages;
			uint64_t Last = 0;
			for (std::string Line : LinesStartingWith(Output, "Stage: "))
			{
				const size_t Sound = Line.rfind(" (sound at sample ");
				ASSERT_NE(Sound, std::string::npos) << Line;
				const uint64_t Sample = std::strtoull(Line.c_str() + Sound + 18, nullptr, 10);
				EXPECT_GE(Sample, Last) << Line;
				Last = Sample;
				Stages.push_back(Line.substr(0, Sound));
			}
			std::string Joined;
			for (const std::string& Line : Stages)
				Joined += Line + "\n";
			EXPECT_TRUE(MatchStoredLines(std::string(QOR_REPLAY_DIR) + "/Play.stages", Stages)) << Output;
			for (const char* Kind : {"movie ", "level M01_BEACH", "page ", "objective ", "squad order at ", "killed ", "mission won", "saved as save "})
				EXPECT_NE(Joined.find(Kind), std::string::npos) << Kind;

			// The sheet: its size as told, its pixels the stored ones.
			const std::vector<std::string> Told = LinesStartingWith(Output, "Contact sheet: ");
			ASSERT_EQ(Told.size(), 1u) << Output;
			int Cells = 0, Of = 0;
			ASSERT_EQ(sscanf(Told[0].c_str() + Told[0].find(" (") + 2, "%d of %d", &Cells, &Of), 2) << Told[0];
			EXPECT_EQ(Of, (int)Stages.size());
			EXPECT_GT(Cells, 6);
			const int Columns = Cells < SHEET_COLUMNS ? Cells : SHEET_COLUMNS, Rows = (Cells + SHEET_COLUMNS - 1) / SHEET_COLUMNS;
			const int Width = SHEET_GAP + Columns * (SHEET_CELL_WIDTH + SHEET_GAP), Height = SHEET_GAP + Rows * (SHEET_CELL_HEIGHT + SHEET_GAP);
			std::vector<uint8_t> Rgb;
			ASSERT_TRUE(ReadGoldenPng(Sheet(), Width, Height, &Rgb)) << Sheet();
			CompareWithGoldenPicture(QOR_REPLAY_DIR, QOR_GOLDEN_OUT, "Play_contact_sheet", Rgb, Width, Height);

			// Beside frame 0 (every 100000th), the stages' frames were written.
			size_t Written = 0;
			for (const auto& Entry : std::filesystem::directory_iterator(Frames()))
				Written += Entry.path().extension() == ".png";
			EXPECT_GT(Written, 1u);
			EXPECT_LE(Written, Stages.size() + 1);

			// One loudness line a stage, in the same order; a stage that
			// lasts half a second or more is heard.
			const std::vector<std::string> Loudness = LinesStartingWith(Output, "Stage sound: ");
			ASSERT_EQ(Loudness.size(), Stages.size()) << Output;
			for (size_t i = 0; i < Stages.size(); i++)
			{
				const std::string& Line = Loudness[i];
				EXPECT_EQ(Line.rfind("Stage sound: " + Stages[i].substr(7) + ": ", 0), 0u) << Line;
				const size_t Over = Line.rfind(" over ");
				ASSERT_NE(Over, std::string::npos) << Line;
				if (std::strtod(Line.c_str() + Over + 6, nullptr) < 0.5)
					continue;
				const size_t Level = Line.rfind(": ", Over);
				EXPECT_GT(std::strtod(Line.c_str() + Level + 2, nullptr), -60.0) << Line;
				EXPECT_EQ(Line.find("silent"), std::string::npos) << Line;
			}
		}

		// The lines against the module's stored ones (or, under
		// QOR_REPLAY_UPDATE, written as them).
		static void CheckDigests(const std::vector<std::string>& States, const std::string& Module)
		{
			EXPECT_TRUE(MatchStoredLines(std::string(QOR_REPLAY_DIR) + "/Play." + Module + ".digests", States)) << Module;
		}
	};
}

TEST_F(FPlayProcessTest, TheWholeRunGoesFromTheTitleToTheSavedMedalOnBothModules)
{
	// The online module as run.sh plays it: every stage in order, each
	// after the one before, and the run's report.
	const std::vector<std::string> Online = Play("qoron", true);
	CheckDigests(Online, "qoron");
	CheckStageReport();
	const struct
	{
		const char* What;
		std::vector<std::string> Parts;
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
		{"the squad's order", {"squads: UnitUSA0 1/2 at", "dest PathNodeB5"}},
		{"the bunker reached under the MG42", {"objective ReachBunker 2", "MG42Gun0 of German2", "burst 1"}},
		{"German2 at the gun fallen", {"UnitGerman0 1/3"}},
		{"German1 fallen: the squad taken", {"UnitGerman0 0/3", "objective TakeSquad 2"}},
		{"the mission complete page", {"objective Mission 2", "; menu P_Completed"}},
		{"the save's questions", {"; menu Dialog"}},
		{"the menu map's chapter select after the save", {"level MENUMAP0", "; menu P_ChaptersB, profile BRAVO_1"}},
	};
	int From = 0;
	for (const auto& Stage : Stages)
	{
		const int At = FirstLineWith(Online, From, Stage.Parts);
		ASSERT_GE(At, 0) << Stage.What << " after line " << From;
		From = At;
	}
	// The player lives through it.
	EXPECT_EQ(FirstLineWith(Online, 0, {"objective TakeSquad 3"}), -1);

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
	const std::vector<std::string> Offline = Play("qoroff", false);
	CheckDigests(Offline, "qoroff");
	From = 0;
	for (const char* Page : {"; menu P_CreateProfile", "; menu P_MainMenu, profile BRAVO_1", "; menu P_ChaptersB", "; menu P_Difficulty"})
	{
		const int At = FirstLineWith(Offline, From, {Page});
		ASSERT_GE(At, 0) << Page;
		From = At;
	}
	EXPECT_GE(FirstLineWith(Offline, From, {"level M01_BEACH", "mission story 0 M01_BEACH difficulty 1", "UnitGerman0 2/3"}), 0);
}
