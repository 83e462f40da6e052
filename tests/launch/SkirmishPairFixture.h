#pragma once
// Two online modules on the loopback ad hoc link that meet as two players
// meet: each console plays its own recorded input from the menu map (the
// skirmish entry page, the lobby, the setup page), the host's switch
// reboots both onto the skirmish map under the start page, and the host's
// START begins the game on both. Each test names its own pair of
// instances; what each console holds is read from its state lines, one a
// frame.
#include "platform/Clock.h"
#include "tests/launch/JoinFixture.h"
#include "tests/support/ProfileSaves.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace SkirmishPair
{
	constexpr unsigned PairDown = 0x40, PairCross = 0x4000, PairSquare = 0x8000;
	// Frames a pair plays unless a test asks for more.
	constexpr int PairFrames = 840;
	// The host's presses: Play online, host, ready, the switch once the
	// client has joined; START, pressed twice for a client that came in
	// late (a press before START is offered does nothing; the second,
	// once the game runs, jumps); the stick.
	constexpr int HostSwitchCross = 450, HostStartCrosses[] = {610, 690}, StickFrom = 740, StickTo = 800;

	// The consoles' common time 0 (QOR_REPLAY_CLOCK_START) this far past
	// their start, after either's boot on an idle machine (about 2 s under
	// the sanitizers).
	constexpr uint64_t PairClockLead = 4000000;
	// The settings of a pair that plays at the recording's pace
	// (QOR_REPLAY_REAL_TIME) from that one common time, the same for both
	// consoles: a boot, a module switch or a stretch of slow frames on one
	// console (a loaded machine) does not leave its frames behind the
	// other's, as the later one plays without waiting until it is back on
	// the common time.
	inline std::vector<std::string> PairSharedPace()
	{
		return {"QOR_REPLAY_REAL_TIME=1", "QOR_REPLAY_CLOCK_START=" + std::to_string(PlatformHostSteadyMicros() + PairClockLead)};
	}

	struct FPairPress
	{
		int Frame;
		unsigned Buttons;
	};

	// The presses that bring each console into the begun game; the host's
	// START once, without the second press, for a pair whose client is
	// always in by the first (consoles that step together).
	inline std::vector<FPairPress> HostPressesToTheGame(bool bStartTwice = true)
	{
		std::vector<FPairPress> Presses = {{30, PairDown}, {50, PairCross}, {100, PairSquare}, {130, PairCross}, {HostSwitchCross, PairCross}, {HostStartCrosses[0], PairCross}};
		if (bStartTwice)
			Presses.push_back({HostStartCrosses[1], PairCross});
		return Presses;
	}
	inline std::vector<FPairPress> ClientPressesToTheGame()
	{
		return {{30, PairDown}, {50, PairCross}, {200, PairCross}, {260, PairCross}};
	}

	// A console started from the title (no map on the command line) on a
	// stick that holds a profile: Start on the title, the newest profile's
	// notice, the main menu; Down to Multiplayer and Cross open the
	// skirmish entry page, TitleLead frames in. From there the presses of a
	// console booted into the menu map follow, TitleLead frames later.
	constexpr unsigned PairStart = 0x0008;
	constexpr int TitleStartPress = 20, TitleMultiplayerDown = 150, TitleMultiplayerCross = 164, TitleLead = 170;
	inline std::vector<FPairPress> FromTheTitle(const std::vector<FPairPress>& Presses)
	{
		std::vector<FPairPress> All = {{TitleStartPress, PairStart}, {TitleMultiplayerDown, PairDown}, {TitleMultiplayerCross, PairCross}};
		for (const FPairPress& Press : Presses)
			All.push_back({Press.Frame + TitleLead, Press.Buttons});
		return All;
	}

	class FSkirmishPairTest : public FJoinTest
	{
	protected:
		// Both consoles play from a copy of the disc that draws nothing
		// (what they show is in their state lines).
		FRemovedFolder QuietDisc;

		// Frames frames of 1/30 s, each press held four frames, the stick
		// at StickY (0 forward, 255 back) over Stick..StickEnd
		// (StickFrom..StickTo forward unless asked).
		static void WritePairInput(const std::filesystem::path& Path, const std::vector<FPairPress>& Presses, int Frames = PairFrames,
			int Stick = StickFrom, int StickEnd = StickTo, int StickY = 0)
		{
			std::string Text = "qor-input 1\n";
			for (int Frame = 0; Frame < Frames; Frame++)
			{
				unsigned Buttons = 0;
				for (const FPairPress& Press : Presses)
					if (Frame >= Press.Frame && Frame < Press.Frame + 4)
						Buttons |= Press.Buttons;
				char Line[80];
				snprintf(Line, sizeof(Line), "%d 0.0333333351 0x%08X 0 128 %d\n", Frame, Buttons, Frame >= Stick && Frame < StickEnd ? StickY : 128);
				Text += Line;
			}
			WriteWholeFile(Path, Text);
		}
		// The state lines of a log by their frame numbers.
		static std::map<int, std::string> ByFrame(const std::string& Log)
		{
			std::map<int, std::string> Lines;
			size_t At = 0;
			for (size_t End; (End = Log.find('\n', At)) != std::string::npos; At = End + 1)
			{
				const std::string Line = Log.substr(At, End - At);
				if (Line.rfind("Frame ", 0) == 0)
					Lines[JoinLines::FrameOf(Line)] = Line;
			}
			return Lines;
		}
		// The first frame from From on whose line holds every Needle, -1
		// when none does.
		static int FirstWith(const std::map<int, std::string>& Lines, const std::vector<std::string>& Needles, int From = 0)
		{
			for (auto It = Lines.lower_bound(From); It != Lines.end(); ++It)
				if (LineHoldsAll(It->second, Needles))
					return It->first;
			return -1;
		}
		// Where a console went: each frame whose level or page differs from
		// the frame's before, with its level and page; for the messages of
		// a check that a console reached a page.
		static std::string PageChanges(const std::map<int, std::string>& Lines)
		{
			std::string Out, Last;
			for (const auto& [Frame, Line] : Lines)
			{
				const size_t Level = Line.find("level "), Menu = Line.find("; menu ");
				const std::string Where = (Level == std::string::npos ? std::string() : Line.substr(Level, Line.find(',', Level) - Level)) + " " +
					(Menu == std::string::npos ? std::string() : Line.substr(Menu + 2));
				if (Where != Last)
					Out += "frame " + std::to_string(Frame) + ": " + Where + "\n";
				Last = Where;
			}
			return Out;
		}
		// The command line of the console's last module switch (mode 0 the
		// host's, 1 the client's) after the skirmish map's first boot,
		// empty without one.
		static std::string SwitchLine(const std::string& Log, int Mode)
		{
			const std::string Key = "Module switch " + std::to_string(Mode) + ": ";
			const size_t Played = Log.find("level SKR_SAMPLE,");
			const size_t At = Log.rfind(Key);
			if (Played == std::string::npos || At == std::string::npos || At < Played)
				return std::string();
			return Log.substr(At + Key.size(), Log.find('\n', At) - At - Key.size());
		}
		static std::string Digest(const std::map<int, std::string>& Lines, int Frame)
		{
			auto It = Lines.find(Frame);
			return It == Lines.end() ? std::string() : WordAfter(It->second, "digest ");
		}
		// One console from the menu map on its input; Extra settings are
		// added to (or replace) the pair's own.
		int Spawn(const std::string& Instance, const std::filesystem::path& Input, const std::string& Log, int Frames = PairFrames,
			const std::vector<std::string>& Extra = {})
		{
			return SpawnModule(BuiltProgram("qoron"), {"MENUMAP0.jexmap?QTP=6", "-nosound"}, PairSettings(Instance, Input, Frames, Extra), Log);
		}
		// The same from the title, as a player starts the module (its
		// presses FromTheTitle); Extra names the console's own stick
		// (QOR_MS0).
		int SpawnFromTitle(const std::string& Instance, const std::filesystem::path& Input, const std::string& Log, int Frames,
			const std::vector<std::string>& Extra)
		{
			return SpawnModule(BuiltProgram("qoron"), {}, PairSettings(Instance, Input, Frames, Extra), Log);
		}
		// Both consoles' logs, for a failed check's message.
		std::string Logs() const { return "host:\n" + ReadWholeFile(HostLog) + "\nclient:\n" + ReadWholeFile(ClientLog); }
		// Waits for both modules to end (a killed one counts as ended);
		// false, with both logs, when one outlives the deadline.
		::testing::AssertionResult BothEnd()
		{
			const bool Ended = WaitUntil([&] { return !Running(HostPid) && !Running(ClientPid); }, JoinLines::DeadlineSeconds);
			HostPid = ClientPid = 0;
			if (Ended)
				return ::testing::AssertionSuccess();
			return ::testing::AssertionFailure() << Logs();
		}

	private:
		std::vector<std::string> PairSettings(const std::string& Instance, const std::filesystem::path& Input, int Frames,
			const std::vector<std::string>& Extra) const
		{
			std::vector<std::string> Own = {"QOR_DISC0=" + QuietDisc.Path.string(), "QOR_INPUT=" + Input.string(), "QOR_STATE_EVERY=1",
				"QOR_RUN_FRAMES=" + std::to_string(Frames), "QOR_WLAN_SWITCH=1", "QOR_REPLAY_NO_WAIT=0", "QOR_INPUT_RESUME="};
			Own.insert(Own.end(), Extra.begin(), Extra.end());
			return Settings(Instance, Own);
		}
	};

	// A pair started from the title, each console on a memory stick of its
	// own that holds one profile.
	class FSkirmishPairTitleTest : public TProfileSavesTest<FSkirmishPairTest>
	{
	protected:
		// A stick of its own in the test's folder whose save "0" holds a
		// profile named Name, saved by the profile store as the profile
		// pages save one.
		std::filesystem::path StickWith(const char* Name, const char* Folder)
		{
			const INT Status = SaveProfileToSlot(0, [&](FOptionsRecord& Record) {
				memset(Record.ProfileName, 0, sizeof(Record.ProfileName));
				strcpy(Record.ProfileName, Name);
			});
			EXPECT_EQ(Status, 2) << Name;
			const std::filesystem::path Stick = Dir / Folder;
			std::filesystem::copy(MsDir, Stick, std::filesystem::copy_options::recursive);
			return Stick;
		}
	};
}
