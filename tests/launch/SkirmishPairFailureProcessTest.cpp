// The skirmish pair's failures, each on two online modules on the loopback
// ad hoc link that play their own recorded input from the menu map as the
// pair's run does (tests/launch/SkirmishPairFixture.h): the client killed
// after it joined frees the host's setup, which says so and advertises
// its game as open again; the host killed while both wait under the start
// page leaves the client's start page to say its server is lost once the
// connection times out; the WLAN switch slid off (SIGUSR1 to the module)
// under the start page, on both consoles, and during the begun game, on
// the client, shows "NET_OFF", whose OK boots the menu map telling the
// skirmish entry that the network is off ("?QTP=6"). What each console
// shows is read from its state lines, one a frame (the top page's message
// by its key, the host's advert), its boot URL from its command line. Each
// run takes 7 to 14 s.
#include "tests/launch/SkirmishPairFixture.h"

#include <csignal>

using namespace SkirmishPair;

namespace
{
	class SkirmishPairFailureProcessTest : public FSkirmishPairTest
	{
	protected:
		std::filesystem::path HostInput, ClientInput;

		void SetUp() override
		{
			FSkirmishPairTest::SetUp();
			QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_skirmish_failure_disc");
			ASSERT_FALSE(QuietDisc.Path.empty());
			HostInput = Dir / "host.input";
			ClientInput = Dir / "client.input";
		}
		// Both consoles on their presses, each for its own frame count.
		void SpawnPair(const std::vector<FPairPress>& HostPresses, int HostFrames, const std::vector<FPairPress>& ClientPresses, int ClientFrames)
		{
			WritePairInput(HostInput, HostPresses, HostFrames);
			WritePairInput(ClientInput, ClientPresses, ClientFrames);
			HostPid = Spawn(HostInstance, HostInput, HostLog, HostFrames);
			ClientPid = Spawn(ClientInstance, ClientInput, ClientLog, ClientFrames);
			ASSERT_TRUE(HostPid > 0 && ClientPid > 0);
		}
		// The first frame whose state line in the running module's log
		// holds every needle; -1 once the module ended or the deadline
		// passed without one.
		int WaitForLine(int Pid, const std::string& Log, const std::vector<std::string>& Needles, int From = 0)
		{
			int Frame = -1;
			WaitUntil(
				[&] {
					Frame = FirstWith(ByFrame(ReadWholeFile(Log)), Needles, From);
					return Frame >= 0 || !Running(Pid);
				},
				JoinLines::DeadlineSeconds);
			return Frame;
		}
		// The command line a running module was started with (a change
		// of module replaces the process under the same id): its first
		// argument, the boot URL.
		static std::string BootURL(int Pid)
		{
			const std::string Line = ReadWholeFile("/proc/" + std::to_string(Pid) + "/cmdline");
			const size_t First = Line.find('\0');
			return First == std::string::npos ? std::string() : Line.substr(First + 1, Line.find('\0', First + 1) - First - 1);
		}
		// Waits for the menu map's boot after frame From and answers its
		// boot URL ("" when none came).
		std::string MenuMapBootURL(int Pid, const std::string& Log, int From)
		{
			return WaitForLine(Pid, Log, {"level MENUMAP0,"}, From) > From ? BootURL(Pid) : std::string();
		}
	};

	// The host readies (Square, Cross) and waits in its setup; the client
	// joins at its Cross.
	const std::vector<FPairPress> HostReadies = {{30, PairDown}, {50, PairCross}, {100, PairSquare}, {130, PairCross}};
	const std::vector<FPairPress> ClientJoins = {{30, PairDown}, {50, PairCross}, {200, PairCross}};
	// The host's presses up to its switch: both consoles reboot under the
	// start page, where the host never takes START.
	std::vector<FPairPress> HostPressesToTheStartPage()
	{
		std::vector<FPairPress> Presses = HostPressesToTheGame();
		Presses.erase(std::remove_if(Presses.begin(), Presses.end(), [](const FPairPress& P) { return P.Frame > HostSwitchCross; }), Presses.end());
		return Presses;
	}
}

TEST_F(SkirmishPairFailureProcessTest, TheClientKilledAfterJoiningLeavesTheHostsSetupOpenAgain)
{
	HostInstance = "92";
	ClientInstance = "93";
	// The client starts once the host advertises its game, so that the
	// game is on the client's list by the client's Cross however the two
	// boots are paced (started together, a slow host boot on a loaded
	// machine let the Cross come before the game was found).
	WritePairInput(HostInput, HostReadies, 900);
	WritePairInput(ClientInput, ClientJoins, 600);
	HostPid = Spawn(HostInstance, HostInput, HostLog, 900);
	ASSERT_GT(HostPid, 0);
	ASSERT_GT(WaitForLine(HostPid, HostLog, {", advertising SKR_SAMPLE.jexmap?"}), 0) << Logs();
	ClientPid = Spawn(ClientInstance, ClientInput, ClientLog, 600);
	ASSERT_GT(ClientPid, 0);
	const int Joined = WaitForLine(HostPid, HostLog, {"; menu P_SkirmishMission,", ", advertising SKR_SAMPLE.jexmap?", "?Joined=1"});
	ASSERT_GT(Joined, 0) << Logs();
	Stop(ClientPid, SIGKILL);
	ASSERT_TRUE(BothEnd());
	const std::map<int, std::string> Host = ByFrame(ReadWholeFile(HostLog));
	// Ready, the host advertised an open game, then a full one.
	const int Ready = FirstWith(Host, {", advertising SKR_SAMPLE.jexmap?"});
	EXPECT_TRUE(Ready > 130 && Ready < Joined) << Ready;
	EXPECT_NE(Host.at(Ready).find("?QTP=5?Joined=0"), std::string::npos) << Host.at(Ready);
	EXPECT_EQ(Host.at(Joined).find(", message "), std::string::npos) << Host.at(Joined);
	// The partner's entry lapses: the message, and the game open again.
	const int Lost = FirstWith(Host, {"; menu P_SkirmishMission,", ", message \"The other player has left.\"", "?QTP=5?Joined=0"}, Joined);
	ASSERT_GT(Lost, Joined) << Host.rbegin()->second;
	EXPECT_NE(Host.rbegin()->second.find(", message \"The other player has left.\", advertising SKR_SAMPLE.jexmap?"), std::string::npos)
		<< Host.rbegin()->second;
	EXPECT_NE(Host.rbegin()->second.find("?Joined=0"), std::string::npos) << Host.rbegin()->second;
}

TEST_F(SkirmishPairFailureProcessTest, TheHostKilledUnderTheStartPageLeavesTheClientItsServerLost)
{
	HostInstance = "94";
	ClientInstance = "95";
	// The client's OK comes well after its connection's time-out (15 s of
	// game time after the host went silent).
	constexpr int OkCross = 1060;
	std::vector<FPairPress> ClientPresses = ClientPressesToTheGame();
	ClientPresses.push_back({OkCross, PairCross});
	SpawnPair(HostPressesToTheStartPage(), PairFrames, ClientPresses, OkCross + 60);
	ASSERT_GT(WaitForLine(HostPid, HostLog, {"level SKR_SAMPLE,", "; listening, 1 open client connection,", "; menu P_SkirmishStart,"}), 0) << Logs();
	const int Waiting = WaitForLine(ClientPid, ClientLog, {"level SKR_SAMPLE,", "; joined, server connection open", "; menu P_SkirmishStart,"});
	ASSERT_GT(Waiting, 0) << Logs();
	Stop(HostPid, SIGKILL);
	const std::string Boot = MenuMapBootURL(ClientPid, ClientLog, OkCross);
	ASSERT_TRUE(BothEnd());
	const std::map<int, std::string> Client = ByFrame(ReadWholeFile(ClientLog));
	// The connection times out; the start page, not the failure page,
	// says so: the game had not begun.
	const int Lost = FirstWith(Client, {"level SKR_SAMPLE,", "; joined, server connection closed", "; menu P_SkirmishStart,", ", message \"The link to the host was lost.\""});
	ASSERT_GT(Lost, Waiting) << Client.rbegin()->second;
	EXPECT_LT(Lost, OkCross);
	EXPECT_EQ(FirstWith(Client, {"; menu P_CntFailed,"}), -1);
	EXPECT_EQ(FirstWith(Client, {"connection-failure page"}), -1);
	// OK: the title menu.
	EXPECT_EQ(Boot.rfind("MENUMAP0.jexmap?REBOOT", 0), 0u) << Boot;
}

// The WLAN switch slid off on both consoles while they wait under the
// start page: each start page says "NET_OFF" (the level's own check waits
// for the begun game), and its OK boots the menu map with "?QTP=6".
TEST_F(SkirmishPairFailureProcessTest, TheSwitchTurnedOffUnderTheStartPageShowsNetOffWhoseOkBootsTheMenuMap)
{
	HostInstance = "96";
	ClientInstance = "97";
	constexpr int OkCross = 760, Frames = 900;
	std::vector<FPairPress> HostPresses = HostPressesToTheStartPage(), ClientPresses = ClientPressesToTheGame();
	HostPresses.push_back({OkCross, PairCross});
	ClientPresses.push_back({OkCross, PairCross});
	SpawnPair(HostPresses, Frames, ClientPresses, Frames);
	ASSERT_GT(WaitForLine(HostPid, HostLog, {"level SKR_SAMPLE,", "; listening, 1 open client connection,", "; menu P_SkirmishStart,"}), 0) << Logs();
	ASSERT_GT(WaitForLine(ClientPid, ClientLog, {"level SKR_SAMPLE,", "; joined, server connection open", "; menu P_SkirmishStart,"}), 0) << Logs();
	kill(HostPid, SIGUSR1);
	kill(ClientPid, SIGUSR1);
	const std::string HostBoot = MenuMapBootURL(HostPid, HostLog, OkCross), ClientBoot = MenuMapBootURL(ClientPid, ClientLog, OkCross);
	ASSERT_TRUE(BothEnd());
	for (const auto& [Log, Boot] : {std::pair{HostLog, HostBoot}, std::pair{ClientLog, ClientBoot}})
	{
		SCOPED_TRACE(Log);
		const std::map<int, std::string> Lines = ByFrame(ReadWholeFile(Log));
		const int Off = FirstWith(Lines, {"level SKR_SAMPLE,", "; menu P_SkirmishStart,", ", message \"The wireless switch is off.\""});
		ASSERT_TRUE(Off > HostSwitchCross && Off < OkCross) << Lines.rbegin()->second;
		EXPECT_EQ(FirstWith(Lines, {"; menu P_CntFailed,"}), -1);
		EXPECT_EQ(Boot.rfind("MENUMAP0.jexmap?REBOOT?QTP=6", 0), 0u) << Boot;
	}
}

// The WLAN switch slid off on the client during the begun game: the
// level's check opens the connection failure page with "NET_OFF", whose
// Cross boots the menu map with "?QTP=6".
TEST_F(SkirmishPairFailureProcessTest, TheSwitchTurnedOffDuringTheGameOpensTheFailurePageWhoseCrossBootsTheMenuMap)
{
	HostInstance = "98";
	ClientInstance = "99";
	constexpr int OkCross = 880, Frames = 980;
	std::vector<FPairPress> ClientPresses = ClientPressesToTheGame();
	ClientPresses.push_back({OkCross, PairCross});
	SpawnPair(HostPressesToTheGame(), Frames, ClientPresses, Frames);
	const int Begun = WaitForLine(ClientPid, ClientLog, {"level SKR_SAMPLE,", "; joined, server connection open", "; menu none,"});
	ASSERT_GT(Begun, 0) << Logs();
	kill(ClientPid, SIGUSR1);
	const std::string Boot = MenuMapBootURL(ClientPid, ClientLog, OkCross);
	ASSERT_TRUE(BothEnd());
	const std::map<int, std::string> Client = ByFrame(ReadWholeFile(ClientLog));
	const int Failed = FirstWith(Client, {"level SKR_SAMPLE,", "; 1 connection-failure page;", "; menu P_CntFailed,", ", message \"The wireless switch is off.\""});
	ASSERT_TRUE(Failed > Begun && Failed < OkCross) << Client.rbegin()->second;
	EXPECT_EQ(Boot.rfind("MENUMAP0.jexmap?REBOOT?QTP=6", 0), 0u) << Boot;
}
