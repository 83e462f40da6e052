// The online module in its window, as a player starts it: qoron without
// arguments on an empty memory stick, with the window (QOR_WINDOW=1) on an
// X server of the test's own (Xvfb on a free display), driven by key
// events that xdotool sends to the window. The state lines say which page
// is on top; the frames the module writes show the title and the profile
// keyboard's focus. Skipped only where Xvfb or xdotool is not installed
// (scripts/setup.sh installs both).
#include "tests/launch/LaunchFixture.h"
#include "tests/launch/StoredLines.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/GoldenPicture.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
	namespace fs = std::filesystem;

	// A program of the search path (empty when it has none of that name).
	std::string ProgramOnSearchPath(const char* Name)
	{
		const char* Path = getenv("PATH");
		std::istringstream Folders(Path ? Path : "");
		for (std::string Folder; std::getline(Folders, Folder, ':');)
			if (!Folder.empty() && access((Folder + "/" + Name).c_str(), X_OK) == 0)
				return Folder + "/" + Name;
		return "";
	}

	// A started process, stopped when its holder goes (SIGTERM, then
	// SIGKILL when it has not ended within Grace seconds).
	struct FStartedProcess
	{
		pid_t Pid = 0;
		int Status = 0;
		bool Ended = false;

		bool HasEnded()
		{
			if (!Ended && Pid > 0 && waitpid(Pid, &Status, WNOHANG) == Pid)
				Ended = true;
			return Ended || Pid <= 0;
		}
		void Stop(int GraceSeconds)
		{
			if (Pid <= 0 || HasEnded())
				return;
			kill(Pid, SIGTERM);
			for (int i = 0; i < GraceSeconds * 100 && !HasEnded(); i++)
				usleep(10000);
			if (!HasEnded())
			{
				kill(Pid, SIGKILL);
				waitpid(Pid, &Status, 0);
				Ended = true;
			}
		}
		~FStartedProcess() { Stop(5); }
	};

	// The keyboard page's keys in its first column, one row below the other:
	// the focused key's box is lit olive (107, 101, 41), the others dark green
	// (41, 52, 33).
	constexpr int KeyColumnX = 68, FirstKeyRowY = 82, KeyRowStep = 26, KeyRows = 4;
	// The frames after a page is on top by which it surely takes keys.
	constexpr int PageSettleFrames = 90;

	class FWindowProcessTest : public FLaunchTest
	{
	protected:
		std::string Xdotool, FramesDir, ModuleOutput, Display;
		FStartedProcess Server, Module;

		void TearDown() override
		{
			// The module first: it holds a connection to the server.
			Module.Stop(60);
			Server.Stop(10);
			FLaunchTest::TearDown();
		}

		// Starts Xvfb on the first free display (-displayfd writes its number
		// to the server's output once it listens); false when it did not.
		bool StartServer(const std::string& Xvfb)
		{
			const std::string Output = Root + "/xvfb.txt";
			Server.Pid = SpawnWithSettings(Xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, {}, Output);
			if (Server.Pid <= 0)
				return false;
			const auto Listening = [&] {
				std::istringstream Lines(ReadWholeFile(Output));
				for (std::string Line; std::getline(Lines, Line);)
					if (!Line.empty() && Line.find_first_not_of("0123456789") == std::string::npos)
					{
						Display = ":" + Line;
						return true;
					}
				return Server.HasEnded();
			};
			if (WaitUntil(Listening, 60) && !Display.empty())
				return true;
			ADD_FAILURE() << "Xvfb did not start listening: " << ReadWholeFile(Output);
			return false;
		}

		// Runs xdotool on the server with Args; answers whether it succeeded
		// within a minute, with the first line of its output in Out.
		bool RunXdotool(const std::vector<std::string>& Args, std::string* Out = nullptr)
		{
			const std::string Output = Root + "/xdotool.txt";
			FStartedProcess Run;
			Run.Pid = SpawnWithSettings(Xdotool, Args, {"DISPLAY=" + Display}, Output);
			if (!WaitUntil([&] { return Run.HasEnded(); }, 60) || !WIFEXITED(Run.Status) || WEXITSTATUS(Run.Status) != 0)
				return false;
			const std::string Text = ReadWholeFile(Output);
			if (Out)
				*Out = Text.substr(0, Text.find('\n'));
			return true;
		}

		// The top page of the module's last state line, and its frame.
		std::string TopPage(int* Frame = nullptr)
		{
			const std::string Text = ReadWholeFile(ModuleOutput);
			// The last whole line.
			const size_t End = Text.rfind('\n');
			const size_t At = Text.rfind("\nFrame ", End == std::string::npos ? 0 : End - 1);
			if (End == std::string::npos || At == std::string::npos)
				return "";
			const std::string Line = Text.substr(At + 1, End - At - 1);
			const std::string Top = WordAfter(Line, "; menu ");
			if (!Top.empty() && Frame)
				*Frame = atoi(Line.c_str() + 6);
			return Top;
		}

		// Waits (generously: a loaded machine, a sanitizer build) until the
		// top page is Page; fails naming what the module printed when it is
		// not, or the module ended.
		bool WaitForPage(const std::string& Page)
		{
			if (WaitUntil([&] { return TopPage() == Page || Module.HasEnded(); }, 120) && TopPage() == Page)
				return true;
			ADD_FAILURE() << "no state line with " << Page << " on top (last: " << TopPage() << "); the module wrote:\n"
						  << ReadWholeFile(ModuleOutput).substr(0, 4000);
			return false;
		}

		// A page takes no keys while it opens (as on the console, a button
		// tapped then is not seen): waits until the game has run
		// PageSettleFrames past the page's first state line, at Since,
		// counted in the game's frames (on a loaded machine they come more
		// slowly than the clock's).
		bool WaitUntilSettled(const std::string& Page, int Since)
		{
			int Now = 0;
			if (WaitUntil([&] { return (TopPage(&Now) == Page && Now >= Since + PageSettleFrames) || Module.HasEnded(); }, 120) &&
				!Module.HasEnded())
				return true;
			ADD_FAILURE() << Page << " did not stay on top for " << PageSettleFrames << " frames (last: frame " << Now
						  << "); the module wrote:\n"
						  << ReadWholeFile(ModuleOutput).substr(0, 4000);
			return false;
		}

		// The frame pictures written so far, by name.
		std::vector<fs::path> Frames() { return WrittenFramePictures(FramesDir); }

		// Waits until a frame written after the first Since frames shows what
		// Shows looks for. Each frame is looked at once, but for one still
		// being written, which does not read yet.
		template<class F> bool WaitForFrame(size_t Since, F Shows, const char* What)
		{
			size_t Next = Since;
			const auto Found = [&] {
				const std::vector<fs::path> Now = Frames();
				for (; Next < Now.size(); Next++)
				{
					std::vector<uint8_t> Rgb;
					if (!ReadGoldenPng(Now[Next].string(), 480, 272, &Rgb))
						break;
					if (Shows(Rgb))
						return true;
				}
				return Module.HasEnded();
			};
			if (WaitUntil(Found, 120) && !Module.HasEnded())
				return true;
			ADD_FAILURE() << "no frame after the first " << Since << " shows " << What << "; the module wrote:\n"
						  << ReadWholeFile(ModuleOutput).substr(0, 4000);
			return false;
		}

		// Sends one key (press and release at once, as xdotool's "key" does)
		// to the window.
		void Press(const std::string& Window, const char* Key)
		{
			EXPECT_TRUE(RunXdotool({"key", "--window", Window, Key})) << "xdotool did not send " << Key;
		}
	};

	// The title's "PRESS START": its light letters in their line.
	bool ShowsPressStart(const std::vector<uint8_t>& Rgb)
	{
		int Lit = 0;
		for (int Y = 180; Y < 200; Y++)
			for (int X = 80; X < 260; X++)
			{
				const uint8_t* P = &Rgb[((size_t)Y * 480 + X) * 3];
				Lit += P[0] > 150 && P[1] > 100;
			}
		return Lit > 150;
	}

	// The row of the profile keyboard's first column whose key has the
	// focus (-1 when none or more than one does).
	int FocusedKeyRow(const std::vector<uint8_t>& Rgb)
	{
		int Row = -1;
		for (int R = 0; R < KeyRows; R++)
		{
			const uint8_t* P = &Rgb[((size_t)(FirstKeyRowY + R * KeyRowStep) * 480 + KeyColumnX) * 3];
			if (P[0] > 80 && P[1] > 80)
				Row = Row < 0 ? R : KeyRows;
		}
		return Row < KeyRows ? Row : -1;
	}
}

// The title shows in the window and waits; Space (Start) leads on the empty
// stick to profile creation, Down moves the keyboard's focus down a row,
// Escape (Circle) goes back to the title, and a stop by SIGTERM (the
// HOME menu's quit) ends the module cleanly.
TEST_F(FWindowProcessTest, TheTitleShowsAndTheMenusFollowTheKeyboard)
{
	const std::string Xvfb = ProgramOnSearchPath("Xvfb");
	Xdotool = ProgramOnSearchPath("xdotool");
	if (Xvfb.empty() || Xdotool.empty())
		GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup.sh installs both): no X server to open the window on";
	ASSERT_TRUE(StartServer(Xvfb));

	FramesDir = Root + "/frames";
	fs::create_directories(FramesDir);
	ModuleOutput = Root + "/qoron.txt";
	Module.Pid = SpawnModule(BuiltProgram("qoron"), {},
		{"DISPLAY=" + Display, "QOR_WINDOW=1", "QOR_STATE_EVERY=10", "QOR_DISC0=" QOR_SAMPLE_DISC0, "QOR_MS0=" + MsDir,
			"QOR_FRAME_DIR=" + FramesDir, "QOR_FRAME_EVERY=10", "QOR_INPUT=", "QOR_RECORD_INPUT=", "QOR_INPUT_RESUME=",
			"QOR_RUN_FRAMES=", "QOR_AUDIO_WAV=", "QOR_REPLAY_NO_WAIT=", "QOR_FRAME_PACING_REPORT=1"},
		ModuleOutput);
	ASSERT_GT(Module.Pid, 0);

	// The title, by its state lines and its frames.
	ASSERT_TRUE(WaitForPage("P_MemoryCard"));
	int TitleFrame = 0;
	TopPage(&TitleFrame);
	ASSERT_TRUE(WaitForFrame(0, ShowsPressStart, "the title's PRESS START"));
	// The window, searched for until it is there or the module says it
	// goes on without one.
	std::string Window;
	const auto WithoutWindow = [&] {
		const std::string Text = ReadWholeFile(ModuleOutput);
		return Text.find("display: no window") != std::string::npos || Text.find("display: the window did not open") != std::string::npos ||
			Module.HasEnded();
	};
	ASSERT_TRUE(WaitUntil([&] { return (RunXdotool({"search", "--name", "^Qor$"}, &Window) && !Window.empty()) || WithoutWindow(); }, 60) && !Window.empty())
		<< "no window named Qor on the server; the module wrote:\n"
		<< ReadWholeFile(ModuleOutput).substr(0, 4000);
	ASSERT_TRUE(WaitUntilSettled("P_MemoryCard", TitleFrame));
	EXPECT_EQ(TopPage(), "P_MemoryCard") << "the title waits for Start";

	Press(Window, "space");
	ASSERT_TRUE(WaitForPage("P_CreateProfile"));
	int KeyboardFrame = 0;
	TopPage(&KeyboardFrame);
	EXPECT_GT(KeyboardFrame, TitleFrame);
	ASSERT_TRUE(WaitForFrame(
		0, [](const std::vector<uint8_t>& Rgb) { return FocusedKeyRow(Rgb) == 0; },
		"the keyboard with its first key focused"));

	ASSERT_TRUE(WaitUntilSettled("P_CreateProfile", KeyboardFrame));
	const size_t BeforeDown = Frames().size();
	Press(Window, "Down");
	ASSERT_TRUE(WaitForFrame(
		BeforeDown, [](const std::vector<uint8_t>& Rgb) { return FocusedKeyRow(Rgb) == 1; },
		"the focus a row down"));
	EXPECT_EQ(TopPage(), "P_CreateProfile") << "Down moves the focus, not the page";

	const size_t BeforeBack = Frames().size();
	Press(Window, "Escape");
	ASSERT_TRUE(WaitForPage("P_MemoryCard"));
	EXPECT_TRUE(WaitForFrame(BeforeBack, ShowsPressStart, "the title again"));

	Module.Stop(60);
	EXPECT_TRUE(WIFEXITED(Module.Status) && WEXITSTATUS(Module.Status) == 0) << Module.Status;
	const std::string Output = ReadWholeFile(ModuleOutput);
	EXPECT_EQ(Output.find("display: no window"), std::string::npos) << Output.substr(0, 4000);
	EXPECT_NE(Output.find("Exiting at the system's request"), std::string::npos) << Output.substr(Output.size() > 2000 ? Output.size() - 2000 : 0);
	// The frames' pacing, told as the loop ends: the window's frames came
	// with its vertical blanks (how many kept up depends on the machine).
	unsigned long long Presented = 0, Blanks = 0, Repeats = 0, Longest = 0;
	const size_t Pacing = Output.find("Frame pacing: ");
	ASSERT_NE(Pacing, std::string::npos) << Output.substr(Output.size() > 2000 ? Output.size() - 2000 : 0);
	ASSERT_EQ(sscanf(Output.c_str() + Pacing, "Frame pacing: %llu frames presented over %llu vertical blanks, %llu blanks without a new frame (at most %llu in a row)",
				  &Presented, &Blanks, &Repeats, &Longest),
		4)
		<< Output.substr(Pacing, 200);
	EXPECT_GT(Presented, 10u);
	EXPECT_GT(Blanks, 10u);
	EXPECT_LE(Repeats, Blanks);
	EXPECT_LE(Longest, Repeats);
}
