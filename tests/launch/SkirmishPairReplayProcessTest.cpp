// The two consoles' skirmish from the stored recorded inputs
// (tests/launch/replay/SkirmishHost.input and SkirmishJoin.input), each
// online module started from the title on a memory stick of its own that
// holds one profile: Start, the main menu's Multiplayer and the skirmish
// entry page; the host's lobby hosts and its setup page gets ready, the
// client's lobby lists the host and joins it; the host's Cross switches
// both onto the skirmish map under the start page, and the host's START
// begins the game. The client holds the stick back from before its game
// begins, so that its player backs off into the objective by room A's
// west wall the moment it may move: the won game's page, "P_Completed",
// opens on both consoles.
//
// The two step their network frames together (QOR_NET_LOCKSTEP) with
// QOR_SEED and QOR_LOCAL_TIME, so that the run repeats itself from the
// skirmish map's boot on. Before it, the lobby's datagrams are not
// stepped: the host's advert counts the joined client a few frames
// earlier or later from run to run, and the host's start reaches the
// client at a frame of its own that varies by a few. So the stored state
// lines of every 60th frame (tests/launch/replay/SkirmishPair.digests,
// written afresh under QOR_REPLAY_UPDATE=1 with the two inputs from the
// fixture's presses, scripts/update-replay-digests.sh) are compared with
// the advert's count left out, and the client's from its switch on are
// stored and compared by their distance from the switch; each console
// runs on after the last compared frame for longer than that shift, so
// that the other's end reaches no compared line.
#include "tests/launch/SkirmishPairFixture.h"

#include <cstdlib>
#include <regex>

using namespace SkirmishPair;

namespace
{
	namespace fs = std::filesystem;

	const fs::path ReplayHostInput = fs::path(QOR_REPLAY_DIR) / "SkirmishHost.input";
	const fs::path ReplayJoinInput = fs::path(QOR_REPLAY_DIR) / "SkirmishJoin.input";
	const fs::path ReplayPairLines = fs::path(QOR_REPLAY_DIR) / "SkirmishPair.digests";
	// The client's stick back, from before its game begins (under the start
	// page it moves nothing) to after the won page opened.
	constexpr int ReplayBackFrom = 700, ReplayBackTo = 960, ReplayStickBack = 255;
	constexpr int ReplayFrames = 1080, ReplayComparedTo = 900, ReplayEvery = 60;
	// The client's compared frames after its switch: its boot, the start
	// page, the game and the won page (about 200 frames in).
	constexpr int ReplayClientAfterSwitch = 240;

	// The pages each console shows, in turn, with the level under them (the
	// menu map as the start without arguments names it).
	const std::vector<std::string> ReplayPages = {"Menumap0 P_MemoryCard", "Menumap0 P_MainMenu", "Menumap0 P_Skirmish",
		"Menumap0 P_SkirmishMode", "Menumap0 P_SkirmishMission", "Menumap0 none", "SKR_SAMPLE P_SkirmishStart", "SKR_SAMPLE none",
		"SKR_SAMPLE P_Completed"};

	class SkirmishPairReplayOwnProcess : public FSkirmishPairTitleTest
	{
	protected:
		// The level and top page of each line, a change at a time.
		static std::vector<std::string> PagesInTurn(const std::map<int, std::string>& Lines)
		{
			std::vector<std::string> Pages;
			for (const auto& [Frame, Line] : Lines)
			{
				const std::string Page = WordAfter(Line, "level ") + " " + WordAfter(Line, "; menu ");
				if (Pages.empty() || Pages.back() != Page)
					Pages.push_back(Page);
			}
			return Pages;
		}
		// The first frame on the skirmish map.
		static int Switched(const std::map<int, std::string>& Lines) { return FirstWith(Lines, {"level SKR_SAMPLE,"}); }
		// The lines to store: the host's every 60th frame up to the last
		// compared one; the client's every 60th frame before the host's
		// switch could reach it, then from its own switch on counted from
		// the switch, to the won page.
		static std::vector<std::string> ToStore(const std::map<int, std::string>& Host, const std::map<int, std::string>& Client)
		{
			std::vector<std::string> Out;
			for (int Frame = ReplayEvery; Frame <= ReplayComparedTo; Frame += ReplayEvery)
				Out.push_back("host " + Host.at(Frame));
			for (int Frame = ReplayEvery; Frame < HostSwitchCross + TitleLead - ReplayEvery; Frame += ReplayEvery)
				Out.push_back("client " + Client.at(Frame));
			const int Switch = Switched(Client);
			for (int After = 0; After <= ReplayClientAfterSwitch; After += ReplayEvery)
			{
				const std::string& Line = Client.at(Switch + After);
				Out.push_back("client switch+" + std::to_string(After) + Line.substr(Line.find(',')));
			}
			return Out;
		}
		// A stored line as the comparison reads it: the advert's count of
		// joined players left out.
		static std::string Compared(const std::string& Line)
		{
			static const std::regex Joined("\\?Joined=[0-9]+");
			return std::regex_replace(Line, Joined, "?Joined=N");
		}
	};
}

// Costs about 38 s in release and 39 s under the sanitizers: the two
// consoles' 1080 frames at the recording's pace (QOR_REPLAY_REAL_TIME),
// side by side. The lobby polls by the host's clock every half second,
// so the game reaches the client's list up to about 1.5 s after the
// host's ready: at the main loop's 10 ms pace the client's joining Cross
// came 0.7 s after it and now and then found the list still empty (the
// second Cross joined, and the client's line of frame 420 showed the
// lobby); at 30 frames a second the same 66 frames are 2.2 s.
TEST_F(SkirmishPairReplayOwnProcess, TheStoredInputsPlayTheSkirmishFromTheTitleToBothConsolesResults)
{
	HostInstance = "130";
	ClientInstance = "131";
	const bool bUpdate = getenv("QOR_REPLAY_UPDATE") != nullptr;
	if (bUpdate)
	{
		WritePairInput(ReplayHostInput, FromTheTitle(HostPressesToTheGame(false)), ReplayFrames, 0, 0);
		WritePairInput(ReplayJoinInput, FromTheTitle(ClientPressesToTheGame()), ReplayFrames, ReplayBackFrom, ReplayBackTo, ReplayStickBack);
	}
	const fs::path HostStick = StickWith("HOST", "host_ms"), ClientStick = StickWith("JOIN", "client_ms");
	QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_pair_replay_disc_130");
	ASSERT_FALSE(QuietDisc.Path.empty());
	HostPid = SpawnFromTitle(HostInstance, ReplayHostInput, HostLog, ReplayFrames,
		{"QOR_MS0=" + HostStick.string(), "QOR_NET_LOCKSTEP=1", "QOR_REPLAY_REAL_TIME=1"});
	ClientPid = SpawnFromTitle(ClientInstance, ReplayJoinInput, ClientLog, ReplayFrames,
		{"QOR_MS0=" + ClientStick.string(), "QOR_NET_LOCKSTEP=1", "QOR_REPLAY_REAL_TIME=1"});
	ASSERT_TRUE(HostPid > 0 && ClientPid > 0);
	// The first to reach its last frame ends without ending the game, and
	// the other would wait out the lockstep's silence for its step: the
	// other quits then (it is past every compared frame).
	ASSERT_TRUE(WaitUntil([&] { return !Running(HostPid) || !Running(ClientPid); }, 2 * JoinLines::DeadlineSeconds)) << Logs();
	Stop(Running(HostPid) ? HostPid : ClientPid, SIGTERM);
	ASSERT_TRUE(BothEnd());
	const std::map<int, std::string> Host = ByFrame(ReadWholeFile(HostLog)), Client = ByFrame(ReadWholeFile(ClientLog));
	ASSERT_TRUE(Host.count(ReplayComparedTo) && Client.count(ReplayComparedTo)) << Logs();
	const int HostSwitch = Switched(Host), ClientSwitch = Switched(Client);
	ASSERT_TRUE(HostSwitch > 0 && ClientSwitch > 0) << Logs();
	// The shift between the two consoles' frames (the lobby's part) stays
	// below the frames each runs after its last compared one.
	ASSERT_LT(std::abs(ClientSwitch - HostSwitch), ReplayFrames - ReplayComparedTo) << "the consoles' frames lie too far apart";

	// Each console's pages in turn, from the title to the won page over the
	// skirmish map, each with its own stick's profile.
	EXPECT_EQ(PagesInTurn(Host), ReplayPages) << Logs();
	EXPECT_EQ(PagesInTurn(Client), ReplayPages) << Logs();
	EXPECT_EQ(FirstWith(Host, {"profile JOIN"}), -1);
	EXPECT_EQ(FirstWith(Client, {"profile HOST"}), -1);

	// The lobby: the host advertises its game and counts the client that
	// joined from its lobby before the host's switch.
	const int Advertised = FirstWith(Host, {"; menu P_SkirmishMission, profile HOST, advertising SKR_SAMPLE.jexmap?Name=HOST?", "?Joined=0"});
	ASSERT_GT(Advertised, 0) << Logs();
	const int Counted = FirstWith(Host, {"; menu P_SkirmishMission,", "?Joined=1"}, Advertised);
	EXPECT_GT(Counted, Advertised);
	EXPECT_LT(Counted, HostSwitch);
	EXPECT_GT(FirstWith(Client, {"; menu P_SkirmishMission, profile JOIN"}), FirstWith(Client, {"; menu P_SkirmishMode,"}));

	// The join: the host listens on the skirmish map (its first frame there
	// waits for the client's first step, so it counts the client already)
	// and the client holds the controller it was given from the start page
	// on.
	const int Joined = FirstWith(Client, {"level SKR_SAMPLE,", "; joined, server connection open, player WargamePlayerController"});
	ASSERT_GT(Joined, ClientSwitch) << Logs();
	EXPECT_EQ(FirstWith(Host, {"level SKR_SAMPLE,", "; listening, 1 open client connection,", "; menu P_SkirmishStart,"}), HostSwitch);
	EXPECT_LT(Joined, FirstWith(Client, {"level SKR_SAMPLE,", "; menu none,"}));

	// The end: the client's walk back wins the game, and both consoles
	// show the won page while still connected.
	const int HostWon = FirstWith(Host, {"level SKR_SAMPLE,", "; listening, 1 open client connection,", "; menu P_Completed, profile HOST"});
	const int ClientWon = FirstWith(Client, {"level SKR_SAMPLE,", "; joined, server connection open,", "; menu P_Completed, profile JOIN"});
	ASSERT_GT(HostWon, 0) << Logs();
	ASSERT_GT(ClientWon, ReplayBackFrom) << Logs();
	EXPECT_LT(HostWon, ReplayComparedTo);
	EXPECT_LT(ClientWon, ClientSwitch + ReplayClientAfterSwitch) << "within the client's compared lines";
	for (const auto* Lines : {&Host, &Client})
		EXPECT_EQ(FirstWith(*Lines, {"; menu P_Failed,"}), -1);

	// The stored lines.
	EXPECT_TRUE(MatchStoredLines(ReplayPairLines, ToStore(Host, Client), &Compared));
}
