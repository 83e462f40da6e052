// The main job's skirmish entry: qoron booted on the menu map with a
// return page, playing a recorded input, its state lines and its sound.
// With the wireless switch on: "?QTP=7" opens the entry page with the
// sleep message, Cross takes it away and starts nothing; then Play online
// connects through the network dialog on the ad hoc loopback and the
// lobby opens with its own tone ("menu_online") as a network skirmish;
// Circle goes back to the entry page 30 frames later, with the menu music
// again. With the switch off: "?QTP=6" opens the entry page, Play online
// fails and the page stays with the menu music. From the main menu, solo
// play opens the skirmish setup, whose Cross reboots into the chosen
// skirmish map.
#include "tests/launch/LaunchFixture.h"
#include "tests/support/FreshProcess.h"

#include <sys/wait.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
	// The frames of the input (1/30 s each) and what is pressed on them.
	struct FSkirmishPress
	{
		int Frame;
		unsigned Buttons;
		// The stick's vertical byte meanwhile (0 pushed forward).
		int StickY = 128;
		// How many frames it is held.
		int Frames = 4;
	};
	constexpr unsigned PadRight = 0x20, PadDown = 0x40, PadCircle = 0x2000, PadCross = 0x4000;

	class FSkirmishMenuProcessTest : public FLaunchTest
	{
	protected:
		FRemovedFolder Scratch;
		FRemovedFolder QuietDisc;
		// The whole output of the last Play.
		std::string LastOutput;

		void SetUp() override
		{
			FLaunchTest::SetUp();
			Scratch.Path = std::filesystem::temp_directory_path() / ("qor_skirmish_menu_" + std::to_string(getpid()));
			std::filesystem::create_directories(Scratch.Path);
			QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_skirmish_menu_disc");
			ASSERT_FALSE(QuietDisc.Path.empty());
		}

		// qoron on the menu map with ReturnPage, the presses held for four
		// frames each; answers each frame's state line, and the sound into
		// Wav.
		std::vector<std::string> Play(int ReturnPage, const char* Switch, const std::vector<FSkirmishPress>& Presses, int Frames,
			const std::string& Wav)
		{
			const std::string Input = (Scratch.Path / "skirmish.input").string();
			{
				std::ofstream Out(Input, std::ios::trunc);
				Out << "qor-input 1\n";
				for (int Frame = 0; Frame < Frames; Frame++)
				{
					unsigned Buttons = 0;
					int StickY = 128;
					for (const FSkirmishPress& Press : Presses)
						if (Frame >= Press.Frame && Frame < Press.Frame + Press.Frames)
						{
							Buttons |= Press.Buttons;
							StickY = std::min(StickY, Press.StickY);
						}
					char Line[80];
					snprintf(Line, sizeof(Line), "%d 0.0333333351 0x%08X 0 128 %d\n", Frame, Buttons, StickY);
					Out << Line;
				}
			}
			const std::string Output = (Scratch.Path / "skirmish.txt").string();
			const int Pid = SpawnModule(BuiltProgram("qoron"), {"MENUMAP0.jexmap?QTP=" + std::to_string(ReturnPage)},
				{"QOR_DISC0=" + QuietDisc.Path.string(), "QOR_INPUT=" + Input, "QOR_STATE_EVERY=1", "QOR_RUN_FRAMES=" + std::to_string(Frames),
					"QOR_AUDIO_WAV=" + Wav, "QOR_ADHOC_INSTANCE=21", "QOR_ADHOC_BROADCAST=21", std::string("QOR_WLAN_SWITCH=") + Switch,
					"QOR_FRAME_DIR=", "QOR_RECORD_INPUT=", "QOR_INPUT_RESUME="},
				Output);
			int Status = -1;
			if (Pid > 0)
				waitpid(Pid, &Status, 0);
			EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << ReadWholeFile(Output);
			std::vector<std::string> States;
			LastOutput = ReadWholeFile(Output);
			std::istringstream Lines(LastOutput);
			for (std::string Line; std::getline(Lines, Line);)
				if (Line.rfind("Frame ", 0) == 0)
					States.push_back(Line);
			return States;
		}

		// The pitch (Hz, by the zero crossings of the left channel) of each
		// loud quarter second of the sound, in turn.
		static std::vector<int> Pitches(const std::string& Wav)
		{
			const std::string Sound = ReadWholeFile(Wav);
			constexpr size_t Quarter = 44100 / 4;
			std::vector<int> Out;
			for (size_t At = 44; At + Quarter * 4 <= Sound.size(); At += Quarter * 4)
			{
				double Sum = 0;
				int Crossings = 0;
				int16_t Last = 0;
				for (size_t i = 0; i < Quarter; i++)
				{
					const int16_t S = (int16_t)((uint8_t)Sound[At + i * 4] | ((uint8_t)Sound[At + i * 4 + 1] << 8));
					Sum += (double)S * S;
					Crossings += (i > 0 && (S < 0) != (Last < 0)) ? 1 : 0;
					Last = S;
				}
				if (std::sqrt(Sum / Quarter) > 1000)
					Out.push_back(Crossings * 2);
			}
			return Out;
		}
		// The median of Pitches from First up to Last.
		static int Median(std::vector<int> Pitches, size_t First, size_t Last)
		{
			std::vector<int> Part(Pitches.begin() + (long)First, Pitches.begin() + (long)Last);
			std::sort(Part.begin(), Part.end());
			return Part.empty() ? 0 : Part[Part.size() / 2];
		}

		static bool Reads(const std::vector<std::string>& States, int Frame, const char* Text)
		{
			return Frame >= 1 && Frame <= (int)States.size() && States[Frame - 1].find(Text) != std::string::npos;
		}
	};
}

TEST_F(FSkirmishMenuProcessTest, PlayOnlineOpensTheLobbyOrStaysWithTheMenuMusic)
{
	{
		SCOPED_TRACE("switch on, return page 7");
		const std::string Wav = (Scratch.Path / "online.wav").string();
		// Cross on the sleep message, then Down to Play online and Cross;
		// Circle in the lobby.
		const std::vector<std::string> States = Play(7, "1", {{40, PadCross}, {60, PadDown}, {80, PadCross}, {150, PadCircle}}, 210, Wav);
		ASSERT_EQ(States.size(), 210u);
		EXPECT_TRUE(Reads(States, 30, "; menu P_Skirmish,")) << States[29];
		EXPECT_TRUE(Reads(States, 79, "; menu P_Skirmish,")) << "Cross on the message started nothing";
		int Lobby = 0;
		for (int Frame = 80; Frame <= 100 && !Lobby; Frame++)
			if (Reads(States, Frame, "; menu P_SkirmishMode,"))
				Lobby = Frame;
		ASSERT_GT(Lobby, 0) << States[99];
		EXPECT_TRUE(Reads(States, Lobby, "; mission network ")) << States[Lobby - 1];
		EXPECT_TRUE(Reads(States, 150, "; menu P_SkirmishMode,")) << States[149];
		// Circle: "NET_BACK" for 30 frames, then the entry page.
		EXPECT_TRUE(Reads(States, 175, "; menu P_SkirmishMode,")) << States[174];
		EXPECT_TRUE(Reads(States, 200, "; menu P_Skirmish,")) << States[199];
		EXPECT_TRUE(Reads(States, 200, "; mission menu ")) << States[199];
		// The sound by quarter seconds (the music under the map's own
		// sound): the entry page's, the lobby's own a tone higher, the
		// entry page's again after the leave.
		const std::vector<int> Heard = Pitches(Wav);
		ASSERT_GE(Heard.size(), 27u) << testing::PrintToString(Heard);
		const int Entry = Median(Heard, 4, 10), InLobby = Median(Heard, 14, 20), Back = Median(Heard, Heard.size() - 2, Heard.size());
		EXPECT_GT(InLobby, Entry + 15) << testing::PrintToString(Heard);
		EXPECT_NEAR(Back, Entry, 12) << testing::PrintToString(Heard);
	}
	{
		SCOPED_TRACE("switch off, return page 6");
		const std::string Wav = (Scratch.Path / "offline.wav").string();
		const std::vector<std::string> States = Play(6, "0", {{60, PadDown}, {80, PadCross}}, 150, Wav);
		ASSERT_EQ(States.size(), 150u);
		for (int Frame : {30, 90, 150})
			EXPECT_TRUE(Reads(States, Frame, "; menu P_Skirmish,")) << States[Frame - 1];
		// No lobby tone: what is heard after the failed connection is what
		// was heard before it (that the menu music starts again is the
		// in-process entry page test's, on the recorded sound calls).
		const std::vector<int> Heard = Pitches(Wav);
		ASSERT_GE(Heard.size(), 18u) << testing::PrintToString(Heard);
		EXPECT_NEAR(Median(Heard, Heard.size() - 4, Heard.size()), Median(Heard, 4, 10), 12) << testing::PrintToString(Heard);
	}
}

// From the main menu: Multiplayer, Solo play, Right twice on the setup's
// side line (German, then American again: the first American mission)
// and Cross: the mission list's reboot into the skirmish map "SKR_SAMPLE"
// as a solo skirmish, held still under the start page (the stick pushed
// forward moves nothing) until Cross, then the player walks.
TEST_F(FSkirmishMenuProcessTest, SoloSetupsCrossRebootsIntoTheSkirmishMap)
{
	const std::string Wav = (Scratch.Path / "solo.wav").string();
	const std::vector<std::string> States = Play(0, "1",
		{{40, PadDown}, {60, PadCross}, {90, PadCross}, {110, PadRight}, {130, PadRight}, {150, PadCross}, {210, 0, 0, 40}, {260, PadCross},
			{280, 0, 0, 40}},
		330, Wav);
	// The run goes on past the reboot, one state line short there.
	ASSERT_GE(States.size(), 320u) << LastOutput;
	EXPECT_TRUE(Reads(States, 30, "; menu P_MainMenu,")) << States[29];
	EXPECT_TRUE(Reads(States, 80, "; menu P_Skirmish,")) << States[79];
	for (int Frame : {110, 130, 150})
		EXPECT_TRUE(Reads(States, Frame, "; menu P_SkirmishMission,")) << States[Frame - 1];
	EXPECT_TRUE(Reads(States, 150, "; mission skirmish ")) << States[149];
	EXPECT_TRUE(Reads(States, 150, "level MENUMAP0,")) << "still the menu map";
	// The lines by their own frame numbers from the reboot on.
	auto At = [&](int Frame) {
		for (const std::string& Line : States)
			if (Line.rfind("Frame " + std::to_string(Frame) + ",", 0) == 0)
				return Line;
		return std::string();
	};
	auto Digest = [](const std::string& Line) { return Line.substr(0, Line.find(';')).substr(Line.find("digest ")); };
	for (int Frame : {200, 250})
	{
		const std::string Line = At(Frame);
		EXPECT_NE(Line.find("level SKR_SAMPLE,"), std::string::npos) << Frame << ": " << Line;
		EXPECT_NE(Line.find("; mission skirmish "), std::string::npos) << Line;
		EXPECT_NE(Line.find("; menu P_SkirmishStart,"), std::string::npos) << Line;
	}
	ASSERT_FALSE(At(200).empty() || At(250).empty() || At(325).empty()) << LastOutput.substr(LastOutput.size() > 4000 ? LastOutput.size() - 4000 : 0);
	EXPECT_EQ(Digest(At(200)), Digest(At(250))) << "the paused level moved under the stick";
	EXPECT_NE(At(325).find("; menu none,"), std::string::npos) << At(325);
	EXPECT_NE(Digest(At(250)), Digest(At(325))) << "the game did not run after Cross";
}
