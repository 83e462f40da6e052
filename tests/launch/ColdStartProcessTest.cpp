// The main job's cold start on a memory stick that holds profiles (and
// on an empty one, where the player creates a profile): qoron
// started without arguments plays the stored cold-start input (Start at
// frame 120, Circle at frame 250) on a stick whose saves the profile store
// wrote through the launcher's save-data request, as a player's earlier
// run would have. The newest profile loads after the loading notice; a
// damaged save, or a key the save was not made with, gives the warning,
// whose Circle leads to profile creation and leaves the save as it was.
#include "tests/launch/LaunchFixture.h"
#include "tests/launch/StoredLines.h"
#include "frontend/options/OptionsRecord.h"
#include "tests/support/ProfileSaves.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/WavTones.h"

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

	class FColdStartProcessTest : public TProfileSavesTest<FLaunchTest>
	{
	protected:
		void TearDown() override
		{
			unsetenv("QOR_SAVEDATA_KEY");
			TProfileSavesTest::TearDown();
		}

		// A profile saved by the store into the stick's slot, as the
		// profile pages save one.
		void SaveProfile(const char* Name, INT Slot, INT MusicVolume = OPTIONS_DEFAULT_VOLUME_LEVEL)
		{
			const INT Status = SaveProfileToSlot(Slot, [&](FOptionsRecord& Record) {
				strcpy(Record.ProfileName, Name);
				Record.MusicVolume = MusicVolume;
			});
			ASSERT_EQ(Status, 2) << Name;
		}

		FRemovedFolder QuietDisc;

		// qoron without arguments on the stick; answers the top page and
		// profile of each frame's state line, from frame 1.
		std::vector<std::string> PlayColdStart(const std::vector<std::string>& More = {})
		{
			std::vector<std::string> Tops;
			for (const std::string& Line : PlayInput("ColdStart.input", 270, More))
				if (Line.find("; menu ") != std::string::npos)
				{
					// The page and the profile (an open box's text aside).
					const std::string Top = Line.substr(Line.rfind("; menu ") + 7);
					Tops.push_back(Top.substr(0, Top.find(", message \"")));
				}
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
			// the drawing disc in More. The frames do not wait for the
			// host's clock: the sound is the frames', as the lines are.
			const bool OwnDisc = std::any_of(More.begin(), More.end(), [](const std::string& S) { return S.rfind("QOR_DISC0=", 0) == 0; });
			if (QuietDisc.Path.empty() && !OwnDisc)
				QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_cold_start_disc");
			EXPECT_TRUE(OwnDisc || !QuietDisc.Path.empty());
			std::vector<std::string> Settings = {OwnDisc ? "QOR_DISC0=" : "QOR_DISC0=" + QuietDisc.Path.string(), "QOR_MS0=" + MsDir,
				std::string("QOR_INPUT=") + QOR_REPLAY_DIR + "/" + Input, "QOR_STATE_EVERY=1",
				"QOR_RUN_FRAMES=" + std::to_string(Frames), "QOR_FRAME_DIR=", "QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=",
				"QOR_AUDIO_WAV=", ReplayNoWaitSetting()};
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
	// Each quarter second of the left channel: its level and its pitch.
	const std::vector<std::pair<double, int>> Parts = QuarterSecondTones(ReadWholeFile(Wav));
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

namespace
{
	// The boot's logo movie and the pause after it are heard before the
	// main loop's first frame: frame F is heard from F / 30 + 1.95 s. A
	// volume change is heard in full about half a second later, under a
	// loaded machine up to a second.
	constexpr double ColdStartSoundLead = 1.95;

	// The amplitude of the menu music's 245 Hz tone in the left channel of
	// a recorded sound over Frames frames from frame From (30 a second).
	double MenuToneAmplitude(const std::string& Sound, int From, int Frames)
	{
		constexpr size_t Rate = 44100, Header = 44, FrameBytes = 4;
		const size_t First = Header + (size_t)((From / 30.0 + ColdStartSoundLead) * Rate) * FrameBytes;
		const size_t Count = (size_t)Frames * Rate / 30;
		if (First + Count * FrameBytes > Sound.size())
			return -1;
		const double Step = 2 * M_PI * 245.0 / Rate;
		double Re = 0, Im = 0;
		for (size_t i = 0; i < Count; i++)
		{
			const size_t At = First + i * FrameBytes;
			const int16_t S = (int16_t)((uint8_t)Sound[At] | ((uint8_t)Sound[At + 1] << 8));
			Re += S * std::cos(Step * (double)i);
			Im += S * std::sin(Step * (double)i);
		}
		return 2 * std::sqrt(Re * Re + Im * Im) / (double)Count;
	}

	// The frames of Options.input: the first Left on the music row, the
	// audio page's Cross (Options_circle.input: its Circle), and the
	// save question's YES.
	constexpr int OptionsFirstLeftFrame = 400;
	constexpr int OptionsAudioLeaveFrame = 426;
	constexpr int OptionsYesFrame = 740;
	constexpr int OptionsDigestEvery = 60;
}

// Options.input after a cold start with a stored profile (music level 5):
// the main menu's options, the music turned down to 1 and kept, controller
// type B, the crosshair off, then Circle and YES on the save question. The
// music is quieter from the audio page's Cross on; the stick's record holds
// the three changes and the next cold start applies them (the music at
// level 1 in the main menu). The same audio page left with Circle keeps
// the music's level. Every 60th state line is the stored replay digest of
// each module (QOR_REPLAY_UPDATE=1 writes them afresh).
TEST_F(FColdStartProcessTest, TheOptionsPagesChangeTheSoundControlsAndCrosshairAndTheSaveKeepsThem)
{
	SaveProfile("Options Olga", 0, 5);
	const std::string Stored = ReadWholeFile(SaveFile("0", "DATA.BIN")), StoredParam = ReadWholeFile(SaveFile("0", "PARAM.SFO"));
	const auto RestoreStick = [&] {
		WriteWholeFile(SaveFile("0", "DATA.BIN"), Stored);
		WriteWholeFile(SaveFile("0", "PARAM.SFO"), StoredParam);
	};
	const std::vector<std::string> Repeatable = {"QOR_SEED=20061", "QOR_LOCAL_TIME=2006-06-01 12:00:00"};
	const auto With = [&](std::vector<std::string> More) {
		More.insert(More.end(), Repeatable.begin(), Repeatable.end());
		return More;
	};
	const auto CheckDigests = [&](const std::vector<std::string>& States, const char* Module) {
		std::vector<std::string> Got;
		for (size_t Line = OptionsDigestEvery; Line <= States.size(); Line += OptionsDigestEvery)
			Got.push_back(States[Line - 1]);
		EXPECT_TRUE(MatchStoredLines(std::string(QOR_REPLAY_DIR) + "/Options." + Module + ".digests", Got)) << Module;
	};

	const std::string Wav = Root + "/options.wav";
	const std::vector<std::string> States = PlayInput("Options.input", 820, With({"QOR_AUDIO_WAV=" + Wav}));
	ASSERT_EQ(States.size(), 820u);
	CheckDigests(States, "qoron");
	// The pages in turn, each after the one before.
	int From = 0;
	for (const char* Page : {"P_Options", "P_Audio", "P_Options", "P_Controls", "P_Options", "P_Game", "P_Options", "Dialog", "P_MainMenu"})
	{
		const std::string Part = std::string("; menu ") + Page + ", profile Options Olga";
		int At = From;
		while (At < (int)States.size() && States[At].find(Part) == std::string::npos)
			At++;
		ASSERT_LT(At, (int)States.size()) << Page << " after frame " << From;
		From = At + 1;
		while (From < (int)States.size() && States[From].find(Part) != std::string::npos)
			From++;
	}
	EXPECT_GT(From, OptionsYesFrame) << "the main menu after the save";
	const std::string Sound = ReadWholeFile(Wav);
	// Level 5 before the first Left; a second after the Cross level 1,
	// quieter than in the second before it (with the levels tried).
	const double Before = MenuToneAmplitude(Sound, OptionsFirstLeftFrame - 60, 30);
	const double JustBefore = MenuToneAmplitude(Sound, OptionsAudioLeaveFrame - 30, 30);
	const double After = MenuToneAmplitude(Sound, OptionsAudioLeaveFrame + 30, 30);
	ASSERT_GT(Before, 1000) << "the menu music at level 5";
	EXPECT_LT(After, JustBefore * 0.8) << "quieter in the second after the Cross than in the second before";
	EXPECT_NEAR(After / Before, 0.2, 0.05) << After << " against " << Before << ": level 1 of 5";
	// The stick's record.
	const FOptionsRecord Saved = [&] {
		FOptionsRecord Record{};
		const std::string Data = ReadWholeFile(SaveFile("0", "DATA.BIN"));
		EXPECT_EQ(Data.size(), sizeof(Record) - 36);
		memcpy(reinterpret_cast<BYTE*>(&Record) + 36, Data.data(), std::min(Data.size(), sizeof(Record) - 36));
		return Record;
	}();
	EXPECT_EQ(Saved.MusicVolume, 1);
	EXPECT_EQ(Saved.ControllerType, 1);
	EXPECT_EQ(Saved.bCrosshair, 0);
	EXPECT_STREQ(Saved.ProfileName, "Options Olga");

	// The next cold start loads and applies it: the main menu's music at
	// level 1.
	const std::string NextWav = Root + "/options-next.wav";
	const std::vector<std::string> Next = PlayInput("ColdStart.input", 270, With({"QOR_AUDIO_WAV=" + NextWav}));
	ASSERT_EQ(Next.size(), 270u);
	EXPECT_NE(Next.back().find("; menu P_MainMenu, profile Options Olga"), std::string::npos) << Next.back();
	const double MenuBefore = MenuToneAmplitude(Sound, 255, 13), MenuNext = MenuToneAmplitude(ReadWholeFile(NextWav), 255, 13);
	EXPECT_NEAR(MenuNext / MenuBefore, 0.2, 0.05) << MenuNext << " against " << MenuBefore;

	// The offline module's digests, from the stored profile again.
	RestoreStick();
	CheckDigests(PlayInput("Options.input", 820, With({}), "qoroff"), "qoroff");

	// The audio page left with Circle: the tried level undone.
	RestoreStick();
	const std::string CircleWav = Root + "/options-circle.wav";
	const std::vector<std::string> Circle = PlayInput("Options_circle.input", 500, With({"QOR_AUDIO_WAV=" + CircleWav}));
	ASSERT_EQ(Circle.size(), 500u);
	EXPECT_NE(Circle.back().find("; menu P_Options, profile Options Olga"), std::string::npos) << Circle.back();
	const std::string CircleSound = ReadWholeFile(CircleWav);
	const double Kept = MenuToneAmplitude(CircleSound, OptionsAudioLeaveFrame + 30, 30) / MenuToneAmplitude(CircleSound, OptionsFirstLeftFrame - 60, 30);
	EXPECT_NEAR(Kept, 1.0, 0.1) << "the record's level 5 again";
}
