#pragma once
// Two online modules on the loopback ad hoc link, booted as the executables
// boot: a host listening on the sample mission and a client that joins it
// by the host's address. Each test names its own pair of instances so that
// tests run side by side. The modules' state lines (every few frames) tell
// what each side holds; every wait is bounded by the modules' frame limits
// and a deadline.
#include "tests/launch/LaunchFixture.h"
#include "tests/launch/StoredLines.h"
#include "tests/support/FreshProcess.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace JoinLines
{
	constexpr INT DeadlineSeconds = 60;
	// The wire carries a location in whole units.
	constexpr double LocationTolerance = 1.0;

	struct FPlace
	{
		double X = 0, Y = 0, Z = 0;
	};

	// The last state line of a log that holds Needle ("" when none).
	inline std::string LastLineWith(const std::string& Log, const std::string& Needle)
	{
		std::string Found;
		size_t At = 0;
		while (At < Log.size())
		{
			size_t End = Log.find('\n', At);
			if (End == std::string::npos)
				break; // a line still being written
			const std::string Line = Log.substr(At, End - At);
			if (Line.find("Engine state:") != std::string::npos && Line.find(Needle) != std::string::npos)
				Found = Line;
			At = End + 1;
		}
		return Found;
	}

	// The frame number of a state line ("Frame N, ..."), -1 for the
	// start-up's line.
	inline INT FrameOf(const std::string& Line)
	{
		int Frame = -1;
		return sscanf(Line.c_str(), "Frame %d,", &Frame) == 1 ? Frame : -1;
	}

	// The number before Key in Line ("2863 objects"), -1 when there is none.
	inline long long NumberBefore(const std::string& Line, const std::string& Key)
	{
		const size_t At = Line.find(Key);
		if (At == std::string::npos || At < 2)
			return -1;
		size_t From = Line.rfind(' ', At - 2);
		From = From == std::string::npos ? 0 : From + 1;
		return atoll(Line.c_str() + From);
	}

	// An input file of Frames still frames of Seconds each: a console whose
	// clock the test sets.
	inline void WriteStillInput(const std::filesystem::path& Path, INT Frames, float Seconds)
	{
		std::string Text = "qor-input 1\n";
		char Line[80];
		for (INT i = 0; i < Frames; i++)
		{
			snprintf(Line, sizeof(Line), "%d %.9g 0x00000000 0 128 128\n", i, (double)Seconds);
			Text += Line;
		}
		WriteWholeFile(Path, Text);
	}

	inline bool PlaceAfter(const std::string& Line, const std::string& Key, FPlace& Out)
	{
		const size_t At = Line.find(Key);
		return At != std::string::npos && sscanf(Line.c_str() + At + Key.size(), "(%lf, %lf, %lf)", &Out.X, &Out.Y, &Out.Z) == 3;
	}
}

// The host and client modules of one test, their logs in a folder of its
// own, both stopped at its end.
class FJoinTest : public FLaunchTest
{
protected:
	std::filesystem::path Dir;
	std::string HostLog, ClientLog;
	int HostPid = 0, ClientPid = 0;
	std::string HostInstance, ClientInstance;
	// The host's own copy of the disc, when it differs from the sample.
	std::string HostDisc;

	void SetUp() override
	{
		FLaunchTest::SetUp();
		Dir = std::filesystem::temp_directory_path() /
			("qor_join_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
		std::filesystem::create_directories(Dir);
		HostLog = (Dir / "host.log").string();
		ClientLog = (Dir / "client.log").string();
	}
	void TearDown() override
	{
		Stop(HostPid, SIGKILL);
		Stop(ClientPid, SIGKILL);
		std::filesystem::remove_all(Dir);
		FLaunchTest::TearDown();
	}
	// Stops a module (when it still runs) and answers its exit status.
	static int Stop(int& Pid, int Signal)
	{
		if (Pid <= 0)
			return -1;
		kill(Pid, Signal);
		int Status = -1;
		waitpid(Pid, &Status, 0);
		Pid = 0;
		return Status;
	}
	std::vector<std::string> Settings(const std::string& Instance, const std::vector<std::string>& More) const
	{
		const std::string Disc = Instance == HostInstance && !HostDisc.empty() ? HostDisc : std::string(QOR_SAMPLE_DISC0);
		std::vector<std::string> All{"QOR_DISC0=" + Disc, "QOR_ADHOC_INSTANCE=" + Instance,
			"QOR_ADHOC_BROADCAST=" + HostInstance + "," + ClientInstance, "QOR_STATE_EVERY=4", "QOR_RUN_FRAMES=3000", "QOR_WINDOW=",
			"QOR_FRAME_DIR=", "QOR_AUDIO=", "QOR_INPUT=", "QOR_RECORD_INPUT=", "QOR_SEED=20061", "QOR_LOCAL_TIME=2006-06-01 12:00:00"};
		// A setting of More takes the place of the one above.
		for (const std::string& Setting : More)
		{
			const std::string Name = Setting.substr(0, Setting.find('=') + 1);
			All.erase(std::remove_if(All.begin(), All.end(), [&](const std::string& Had) { return Had.compare(0, Name.size(), Name) == 0; }), All.end());
			All.push_back(Setting);
		}
		return All;
	}
	void StartHost(const std::vector<std::string>& Args, const std::vector<std::string>& More = {})
	{
		HostPid = SpawnModule(BuiltProgram("qoron"), Args, Settings(HostInstance, More), HostLog);
		ASSERT_GT(HostPid, 0);
	}
	void StartClient(const std::vector<std::string>& More = {}, const std::vector<std::string>& MoreArgs = {})
	{
		const std::string URL = "02.00.7F.00.00." + Hex(HostInstance) + "/M01_BEACH.jexmap?port=7777";
		std::vector<std::string> Args{URL, "-nosound"};
		Args.insert(Args.end(), MoreArgs.begin(), MoreArgs.end());
		ClientPid = SpawnModule(BuiltProgram("qoron"), Args, Settings(ClientInstance, More), ClientLog);
		ASSERT_GT(ClientPid, 0);
	}
	static std::string Hex(const std::string& Instance)
	{
		char Text[8];
		snprintf(Text, sizeof(Text), "%02X", atoi(Instance.c_str()));
		return Text;
	}
	static bool Running(int Pid) { return Pid > 0 && waitpid(Pid, nullptr, WNOHANG) == 0; }

	// Each line's To in place of its From in the ini file at Ini.
	static void ReplaceIniLines(const std::filesystem::path& Ini, const std::vector<std::pair<std::string, std::string>>& Lines)
	{
		std::string Text = ReadWholeFile(Ini);
		for (const auto& [From, To] : Lines)
		{
			const size_t At = Text.find(From);
			ASSERT_NE(At, std::string::npos) << Ini << ": " << From << "\n"
											 << Text;
			Text.replace(At, From.size(), To);
		}
		WriteWholeFile(Ini, Text);
	}
	// The host plays from its own copy of the sample disc, in the test's
	// folder, whose online ini has each line's To in place of its From.
	void UseHostDiscWithIni(const std::vector<std::pair<std::string, std::string>>& Lines)
	{
		const std::filesystem::path Disc = Dir / "hostdisc";
		std::filesystem::copy(QOR_SAMPLE_DISC0, Disc, std::filesystem::copy_options::recursive);
		HostDisc = Disc.string();
		ReplaceIniLines(Disc / "PSP_GAME" / "USRDIR" / "SYSTEM" / "PSPGAMENW.INI", Lines);
	}
	// The ini's line that names the render device, and the one of the
	// null device, which draws nothing (a frame then costs a fraction of
	// a drawn one).
	static constexpr const char* DrawingRenderDevice = "RenderDevice=PSPRender.PSPRenderDevice";
	static constexpr const char* NullRenderDevice = "RenderDevice=Engine.NullRenderDevice";

	// Waits until the client holds the controller the host spawned for
	// it: its state line names it and stands where the host's copy
	// stands, and the host counts one open client connection.
	void ExpectJoined()
	{
		std::string HostLine, ClientLine;
		const bool Joined = WaitUntil(
			[&] {
				HostLine = JoinLines::LastLineWith(ReadWholeFile(HostLog), "remote player ");
				ClientLine = JoinLines::LastLineWith(ReadWholeFile(ClientLog), "; joined, server connection open, player ");
				if (HostLine.empty() || ClientLine.empty() || !Running(HostPid) || !Running(ClientPid))
					return !Running(HostPid) || !Running(ClientPid);
				const std::string Name = WordAfter(HostLine, "remote player ");
				JoinLines::FPlace There, Here;
				return WordAfter(ClientLine, "server connection open, player ") == Name && JoinLines::PlaceAfter(HostLine, "remote player " + Name + " at ", There) &&
					JoinLines::PlaceAfter(ClientLine, "player at ", Here) && std::fabs(There.X - Here.X) <= JoinLines::LocationTolerance &&
					std::fabs(There.Y - Here.Y) <= JoinLines::LocationTolerance && std::fabs(There.Z - Here.Z) <= JoinLines::LocationTolerance;
			},
			JoinLines::DeadlineSeconds);
		ASSERT_TRUE(Joined && Running(HostPid) && Running(ClientPid)) << "host:\n"
																	  << ReadWholeFile(HostLog) << "\nclient:\n"
																	  << ReadWholeFile(ClientLog);
		EXPECT_NE(HostLine.find("; listening, 1 open client connection,"), std::string::npos) << HostLine;
		EXPECT_NE(WordAfter(ClientLine, "server connection open, player "), "none") << ClientLine;
		EXPECT_NE(ClientLine.find("level M01_BEACH,"), std::string::npos) << "the client loaded the host's map\n"
																		  << ClientLine;
	}
};
