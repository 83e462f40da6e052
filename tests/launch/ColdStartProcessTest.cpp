// The main job's cold start on a memory stick that holds profiles (and
// on an empty one, where the player creates a profile): qoron
// started without arguments plays the stored cold-start input (Start at
// frame 120, Circle at frame 250) on a stick whose saves the profile store
// wrote through the launcher's save-data request, as a player's earlier
// run would have. The newest profile loads after the loading notice; a
// damaged save, or a key the save was not made with, gives the warning,
// whose Circle leads to profile creation and leaves the save as it was.
#include "tests/launch/LaunchFixture.h"
#include "frontend/options/OptionsRecord.h"
#include "frontend/saves/ProfileStore.h"
#include "launch/FrontEndHostLink.h"
#include "launch/VolatileMemory.h"
#include "platform/SaveData.h"
#include "platform/VolatileMemory.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/GoldenPicture.h"

#include <sys/wait.h>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
	namespace fs = std::filesystem;

	// The frames of the input at which Start goes down.
	constexpr int ColdStartPressFrame = 120;
	// The frame the main menu comes at on a stick with a profile.
	constexpr int ColdStartMainMenuFrame = 235;

	class FColdStartProcessTest : public FLaunchTest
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
			unsetenv("QOR_SAVEDATA_KEY");
			PlatformReleaseVolatileBlock();
			FLaunchTest::TearDown();
		}

		// A profile saved by the store into the stick's slot, as the
		// profile pages save one.
		void SaveProfile(const char* Name, INT Slot)
		{
			FSaveDataScript Script;
			Script.Slot = Slot;
			PlatformSetSaveDataScript(Script);
			FProfileStore* Store = SaveProfileManager();
			strcpy(Store->GetRecord().ProfileName, Name);
			Store->ListSave();
			for (INT Frame = 0; Frame < 100 && Store->GetStatus() == 0; Frame++)
				Store->Update();
			ASSERT_EQ(Store->GetStatus(), 2) << Name;
		}

		FRemovedFolder QuietDisc;

		// qoron without arguments on the stick; answers the top page and
		// profile of each frame's state line, from frame 1.
		std::vector<std::string> PlayColdStart(const std::vector<std::string>& More = {})
		{
			std::vector<std::string> Tops;
			for (const std::string& Line : PlayInput("ColdStart.input", 270, More))
				if (Line.find("; menu ") != std::string::npos)
					Tops.push_back(Line.substr(Line.rfind("; menu ") + 7));
			return Tops;
		}

		// Module (qoron unless named) without arguments on the stick playing
		// a stored input for Frames frames a boot pass, or with StopAt until
		// a frame's state line holds StopAt: then the system asks the game
		// to exit, as the HOME menu's quit does. Answers every frame's state
		// line.
		std::vector<std::string> PlayInput(const char* Input, int Frames, const std::vector<std::string>& More = {},
			const char* Module = "qoron", const char* StopAt = nullptr)
		{
			const std::string Out = Root + "/coldstart.txt";
			// What the checks read is the state lines and the sound: the
			// frames go undrawn, unless a run that reads its frames names
			// the drawing disc in More.
			const bool OwnDisc = std::any_of(More.begin(), More.end(), [](const std::string& S) { return S.rfind("QOR_DISC0=", 0) == 0; });
			if (QuietDisc.Path.empty() && !OwnDisc)
				QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_cold_start_disc");
			EXPECT_TRUE(OwnDisc || !QuietDisc.Path.empty());
			std::vector<std::string> Settings = {OwnDisc ? "QOR_DISC0=" : "QOR_DISC0=" + QuietDisc.Path.string(), "QOR_MS0=" + MsDir,
				std::string("QOR_INPUT=") + QOR_REPLAY_DIR + "/" + Input, "QOR_STATE_EVERY=1",
				"QOR_RUN_FRAMES=" + std::to_string(Frames), "QOR_FRAME_DIR=", "QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=",
				"QOR_AUDIO_WAV="};
			Settings.insert(Settings.end(), More.begin(), More.end());
			const int Pid = SpawnModule(BuiltProgram(Module), {}, Settings, Out);
			int Status = -1;
			if (Pid > 0 && StopAt)
			{
				const auto Reached = [&] {
					std::istringstream Lines(ReadWholeFile(Out));
					for (std::string Line; std::getline(Lines, Line);)
						if (Line.rfind("Frame ", 0) == 0 && Line.find(StopAt) != std::string::npos)
							return true;
					return false;
				};
				while (waitpid(Pid, &Status, WNOHANG) == 0)
				{
					if (Reached())
					{
						kill(Pid, SIGTERM);
						break;
					}
					std::this_thread::sleep_for(std::chrono::milliseconds(20));
				}
			}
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

		// The first frame (from 1) whose line reads Top.
		static int FirstFrame(const std::vector<std::string>& Tops, const std::string& Top)
		{
			for (size_t i = 0; i < Tops.size(); i++)
				if (Tops[i] == Top)
					return (int)i + 1;
			return -1;
		}

		std::string SaveFile(const char* Slot, const char* File) const
		{
			return MsDir + "/PSP/SAVEDATA/ULUS93827" + Slot + "/" + File;
		}
	};
}

TEST_F(FColdStartProcessTest, TheNewestProfileLoadsAfterTheNoticeAndADamagedOneIsNamed)
{
	SaveProfile("Older Anna", 0);
	SaveProfile("Newer Bert", 1);
	const std::string Wav = Root + "/coldstart.wav";
	std::vector<std::string> Tops = PlayColdStart({"QOR_AUDIO_WAV=" + Wav});
	// The sound: the logo movie's, a pause, then the menu music rising with
	// the title screen.
	{
		const std::string Sound = ReadWholeFile(Wav);
		std::vector<double> Levels;
		constexpr size_t Tenth = 44100 * 2 / 10;
		for (size_t At = 44; At + Tenth * 2 <= Sound.size(); At += Tenth * 2)
		{
			double Sum = 0;
			for (size_t i = At; i < At + Tenth * 2; i += 2)
			{
				const int16_t S = (int16_t)((uint8_t)Sound[i] | ((uint8_t)Sound[i + 1] << 8));
				Sum += (double)S * S;
			}
			Levels.push_back(std::sqrt(Sum / Tenth));
		}
		size_t Quiet = 0;
		while (Quiet < Levels.size() && Levels[Quiet] > 50)
			Quiet++;
		ASSERT_LT(Quiet, Levels.size()) << "a pause after the logo movie";
		size_t Music = Quiet;
		while (Music < Levels.size() && Levels[Music] < 1000)
			Music++;
		EXPECT_LT(Music, Quiet + 10) << "the menu music within a second of the pause";
	}
	ASSERT_GE(Tops.size(), 260u);
	EXPECT_EQ(Tops[ColdStartPressFrame - 2], "P_MemoryCard, profile none");
	const int Main = FirstFrame(Tops, "P_MainMenu, profile Newer Bert");
	// The notice holds more than 3 s at 30 frames a second after the load.
	EXPECT_GT(Main, ColdStartPressFrame + 90) << "the main menu came at frame " << Main;
	// The notice reads the menu clock, which the replay's steps advance: it
	// ends on the same frame in every run.
	EXPECT_EQ(Main, ColdStartMainMenuFrame);
	EXPECT_EQ(FirstFrame(Tops, "P_MainMenu, profile Older Anna"), -1) << "the newer save is the one loaded";

	// One byte of the newest save's data changed: the warning, and Circle
	// creates a profile; the save stays as it was.
	const std::string Data = SaveFile("1", "DATA.BIN");
	std::string Bytes = ReadWholeFile(Data);
	ASSERT_FALSE(Bytes.empty());
	Bytes[Bytes.size() / 2] ^= 0x20;
	WriteWholeFile(Data, Bytes);
	const std::string Param = ReadWholeFile(SaveFile("1", "PARAM.SFO"));
	// The warning over the default profile, Circle to profile creation and
	// the save's files as they were.
	auto PlayWarning = [&](const std::vector<std::string>& More, const char* What) {
		SCOPED_TRACE(What);
		const std::string BeforeData = fs::exists(Data) ? ReadWholeFile(Data) : "none";
		const std::string BeforeParam = ReadWholeFile(SaveFile("1", "PARAM.SFO"));
		Tops = PlayColdStart(More);
		ASSERT_GE(Tops.size(), 260u);
		const int Warning = FirstFrame(Tops, "Dialog, profile Player");
		EXPECT_GT(Warning, ColdStartPressFrame) << "the warning over the default profile";
		EXPECT_LT(Warning, 250);
		EXPECT_EQ(Tops.back(), "P_CreateProfile, profile Player") << "Circle";
		EXPECT_EQ(FirstFrame(Tops, "P_MainMenu, profile Newer Bert"), -1);
		EXPECT_EQ(fs::exists(Data) ? ReadWholeFile(Data) : "none", BeforeData) << "the damaged save stays";
		EXPECT_EQ(ReadWholeFile(SaveFile("1", "PARAM.SFO")), BeforeParam);
	};
	PlayWarning({}, "a DATA.BIN changed by one byte");
	WriteWholeFile(Data, Bytes.substr(0, Bytes.size() / 2) + (char)(Bytes[Bytes.size() / 2] ^ 0x20) + Bytes.substr(Bytes.size() / 2 + 1));
	PlayWarning({"QOR_SAVEDATA_KEY=00112233445566778899aabbccddeeff"}, "another key");
	EXPECT_EQ(ReadWholeFile(SaveFile("1", "PARAM.SFO")), Param);

	// Saves the utility cannot read whole are damaged too, each left as it
	// is: a data file larger than a profile, a folder whose data is gone,
	// a parameter file cut in half.
	const std::string Whole = ReadWholeFile(Data);
	WriteWholeFile(Data, std::string(2 * 1024 * 1024, 'x'));
	PlayWarning({}, "a DATA.BIN of 2 MB");
	fs::remove(Data);
	PlayWarning({}, "a PARAM.SFO without DATA.BIN");
	WriteWholeFile(Data, Whole);
	WriteWholeFile(SaveFile("1", "PARAM.SFO"), Param.substr(0, Param.size() / 2));
	PlayWarning({}, "a PARAM.SFO cut in half");
}

// The main menu, the story menu's new game and the difficulty page's
// NORMAL lead from the cold start into the sample's first story mission,
// which boots with the profile that crossed the reboot in graphics memory
// (StoryStart.input: the cold start's input, then Cross at frames 270, 310
// and 350).
TEST_F(FColdStartProcessTest, AStickProfileGoesFromTheMainMenuIntoTheFirstStoryMission)
{
	SaveProfile("Story Cleo", 0);
	// Both modules; each run ends once the mission has booted.
	for (const char* Module : {"qoron", "qoroff"})
	{
		const std::vector<std::string> States = PlayInput("StoryStart.input", 360, {}, Module, "; level M01_BEACH,");
		const auto First = [&](const std::string& Part) {
			for (size_t i = 0; i < States.size(); i++)
				if (States[i].find(Part) != std::string::npos)
					return (int)i + 1;
			return -1;
		};
		EXPECT_EQ(First("; menu P_MainMenu, profile Story Cleo"), ColdStartMainMenuFrame) << Module;
		// Each page comes on the frame after its Cross is let go.
		EXPECT_EQ(First("; menu P_Story, profile Story Cleo"), 274) << Module;
		EXPECT_EQ(First("; menu P_Difficulty, profile Story Cleo"), 314) << Module;
		// Cross on NORMAL (let go at frame 353) sets the mission's
		// difficulty; the page shows on while the start counts, and the
		// mission boots on the fourth update after the Cross.
		const int Chosen = First("; mission story 0 M01_BEACH difficulty 1,");
		const int Mission = First("; level M01_BEACH,");
		ASSERT_GT(Chosen, 0) << Module;
		ASSERT_GT(Mission, 0) << Module;
		EXPECT_EQ(Chosen, 354) << Module;
		EXPECT_NE(States[Chosen - 2].find("; mission story 0 M01_BEACH difficulty 0,"), std::string::npos)
			<< "the new game selected the first story mission";
		for (int Line = Chosen; Line < Chosen + 3; Line++)
			EXPECT_NE(States[Line - 1].find("; level Menumap0,"), std::string::npos) << Module << " line " << Line;
		EXPECT_NE(States[Chosen + 1].find("; menu P_Difficulty,"), std::string::npos) << Module;
		EXPECT_LE(Mission, Chosen + 4) << Module;
		const std::string& Booted = States[Mission - 1];
		EXPECT_NE(Booted.find("; mission story 0 M01_BEACH difficulty 1,"), std::string::npos) << Booted;
		EXPECT_NE(Booted.find("; menu none, profile Story Cleo"), std::string::npos) << Booted;
	}
}

// Square on the main menu plays the credits (Credits.input: the cold
// start's input, then Square at frame 270): the title screen's menu music,
// later the credits movie's own 880 Hz tone, then the menu music again
// (245 Hz) with the sound started afresh, and the main menu shown on.
TEST_F(FColdStartProcessTest, SquareOnTheMainMenuPlaysTheCreditsMovieAfterTheMenuMusic)
{
	SaveProfile("Credits Dora", 0);
	const std::string Wav = Root + "/credits.wav";
	const std::vector<std::string> States = PlayInput("Credits.input", 330, {"QOR_AUDIO_WAV=" + Wav});
	ASSERT_EQ(States.size(), 330u);
	for (size_t Line = ColdStartMainMenuFrame; Line <= States.size(); Line++)
		EXPECT_NE(States[Line - 1].find("; menu P_MainMenu, profile Credits Dora"), std::string::npos) << Line;
	// Each quarter second of the left channel: its level and its pitch by
	// the zero crossings.
	const std::string Sound = ReadWholeFile(Wav);
	constexpr size_t Quarter = 44100 / 4;
	std::vector<std::pair<double, int>> Parts;
	for (size_t At = 44; At + Quarter * 4 <= Sound.size(); At += Quarter * 4)
	{
		double Sum = 0;
		int Crossings = 0;
		int16_t Last = 0;
		for (size_t i = At; i < At + Quarter * 4; i += 4)
		{
			const int16_t S = (int16_t)((uint8_t)Sound[i] | ((uint8_t)Sound[i + 1] << 8));
			Sum += (double)S * S;
			Crossings += (i > At && (S < 0) != (Last < 0)) ? 1 : 0;
			Last = S;
		}
		Parts.push_back({std::sqrt(Sum / Quarter), Crossings * 2});
	}
	const auto Find = [&](size_t From, int Low, int High) {
		for (size_t i = From; i < Parts.size(); i++)
			if (Parts[i].first > 1000 && Parts[i].second >= Low && Parts[i].second <= High)
				return i;
		return Parts.size();
	};
	const size_t Music = Find(0, 150, 260);
	ASSERT_LT(Music, Parts.size()) << "the title screen's menu music";
	const size_t Credits = Find(Music, 850, 910);
	ASSERT_LT(Credits, Parts.size()) << "the credits movie's tone after the music";
	EXPECT_LT(Find(Credits + 1, 230, 260), Parts.size()) << "the menu music again after the movie";
}

// On an empty stick the cold-start input goes on after Circle took the
// player back to the title screen: Start again, then on the keyboard
// "BRAVO_1" typed key by key (two frames down, two up) and "DONE". The new
// profile is saved as save "0" while the profile page watches, and the
// main menu follows; the next cold start loads it.
TEST_F(FColdStartProcessTest, AnEmptyStickTakesTheTypedProfileAndTheNextColdStartLoadsIt)
{
	const std::string Frames = Root + "/frames";
	fs::create_directories(Frames);
	const std::vector<std::string> States =
		PlayInput("ColdStart.input", 540, {"QOR_FRAME_DIR=" + Frames, "QOR_FRAME_EVERY=6", std::string("QOR_DISC0=") + QOR_SAMPLE_DISC0});
	ASSERT_EQ(States.size(), 540u);
	EXPECT_NE(States.back().find("; menu P_MainMenu, profile BRAVO_1"), std::string::npos) << States.back();
	int Typing = 0;
	for (const std::string& Line : States)
		Typing += Line.find("; menu P_CreateProfile,") != std::string::npos ? 1 : 0;
	EXPECT_GT(Typing, 250) << "both showings of the keyboard";

	// The save holds a new profile's record under the typed name.
	FOptionsRecord Expected;
	MakeNewOptionsRecord(Expected);
	strcpy(Expected.ProfileName, "BRAVO_1");
	const std::string Data = ReadWholeFile(SaveFile("0", "DATA.BIN"));
	ASSERT_EQ(Data.size(), sizeof(Expected) - 36);
	const BYTE* Want = reinterpret_cast<const BYTE*>(&Expected) + 36;
	for (size_t i = 0; i < Data.size(); i++)
		EXPECT_EQ((BYTE)Data[i], Want[i]) << "record byte " << i + 36;

	// The name box fills as the keys are typed: the pixels lit in it rise
	// once for each of the seven characters, until the save hides the
	// menus.
	std::vector<std::string> Files;
	for (const auto& Entry : fs::directory_iterator(Frames))
		Files.push_back(Entry.path().string());
	std::sort(Files.begin(), Files.end());
	std::vector<int> Rises;
	for (const std::string& File : Files)
	{
		std::vector<uint8_t> Rgb;
		ASSERT_TRUE(ReadGoldenPng(File, 480, 272, &Rgb)) << File;
		int Lit = 0;
		for (int Y = 40; Y < 60; Y++)
			for (int X = 140; X < 340; X++)
				Lit += Rgb[(size_t)(Y * 480 + X) * 3] > 128 ? 1 : 0;
		if (!Rises.empty() && Lit < Rises.back())
			break;
		if (Lit > (Rises.empty() ? 0 : Rises.back()))
			Rises.push_back(Lit);
	}
	EXPECT_EQ(Rises.size(), 7u) << "one rise a typed character";
	fs::remove_all(Frames);

	// The next cold start loads it after the notice.
	const std::vector<std::string> Tops = PlayColdStart();
	EXPECT_EQ(FirstFrame(Tops, "P_MainMenu, profile BRAVO_1"), ColdStartMainMenuFrame);
}
