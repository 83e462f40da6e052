// The two-console skirmish, once begun, left from its pause page or lost
// under it: the host's quit closes the game for both (its quit notice
// reaches the client, whose connection failure page says the link was
// lost, while the host leaves for the menu map), the client's own quit
// leaves the host's game, and a host that slept and then died leaves each
// console on the connection failure page with its own reason, where only
// Cross takes the player back to the menu map. Each console plays its own
// recorded input and is read from its state lines, one a frame.
#include "tests/launch/SkirmishPairFixture.h"

#include <chrono>
#include <fstream>
#include <thread>

using namespace SkirmishPair;

namespace
{
	constexpr unsigned PauseStart = 0x0008, PauseUp = 0x0010, PauseTriangle = 0x1000, PauseCircle = 0x2000;
	// After the game has begun on both and the stick has walked: START,
	// three Downs from RESUME to QUIT (RELOAD is skipped without a
	// checkpoint), Cross on QUIT, Cross on the question (YES).
	constexpr int PauseAt = 820, QuitAt = 900, YesAt = 930, PauseFrames = 1010;
	// The lost host's run: the standby once the client's game runs, the
	// client's keys on its failure page (up about 450 frames after the
	// host died).
	constexpr int LostFrom = 660, LostKeysAt = 1400, LostFrames = 1600;

	// The sample's texts the pages show.
	constexpr const char* HostQuitText = "message \"Close the game for both players?\"";
	constexpr const char* ClientQuitText = "message \"Leave the host's game?\"";
	constexpr const char* LostText = "message \"The link to the other player was lost.\"";
	constexpr const char* SleptText = "message \"The link ended while the console slept.\"";

	std::vector<FPairPress> WithPauseQuit(std::vector<FPairPress> Presses)
	{
		for (FPairPress Press : {FPairPress{PauseAt, PauseStart}, FPairPress{840, PairDown}, FPairPress{860, PairDown},
				 FPairPress{880, PairDown}, FPairPress{QuitAt, PairCross}, FPairPress{YesAt, PairCross}})
			Presses.push_back(Press);
		return Presses;
	}

	char StateOf(int Pid)
	{
		std::ifstream In("/proc/" + std::to_string(Pid) + "/stat");
		std::string Line;
		std::getline(In, Line);
		const size_t Close = Line.rfind(')');
		return Close != std::string::npos && Close + 2 < Line.size() ? Line[Close + 2] : '?';
	}

	class SkirmishPairPauseProcessTest : public FSkirmishPairTest
	{
	protected:
		std::map<int, std::string> Host, Client;

		void SpawnPair(const char* HostId, const char* ClientId, const std::vector<FPairPress>& HostPresses,
			const std::vector<FPairPress>& ClientPresses, int Frames)
		{
			HostInstance = HostId;
			ClientInstance = ClientId;
			QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_skirmish_pause_disc");
			ASSERT_FALSE(QuietDisc.Path.empty());
			const std::filesystem::path HostInput = Dir / "host.input", ClientInput = Dir / "client.input";
			WritePairInput(HostInput, HostPresses, Frames);
			WritePairInput(ClientInput, ClientPresses, Frames);
			HostPid = Spawn(HostInstance, HostInput, HostLog, Frames);
			ClientPid = Spawn(ClientInstance, ClientInput, ClientLog, Frames);
			ASSERT_TRUE(HostPid > 0 && ClientPid > 0);
		}
		// Both ended by themselves (a killed one counts as ended); their
		// lines read.
		void WaitForBoth()
		{
			ASSERT_TRUE(BothEnd());
			Host = ByFrame(ReadWholeFile(HostLog));
			Client = ByFrame(ReadWholeFile(ClientLog));
		}
		// The first frame of the begun game on one console's lines.
		static int Begun(const std::map<int, std::string>& Lines) { return FirstWith(Lines, {"level SKR_SAMPLE,", "; menu none,"}); }
		static std::string Last(const std::map<int, std::string>& Lines) { return Lines.empty() ? std::string() : Lines.rbegin()->second; }
	};
	// The failures in the game, in a suite of their own (so that ctest runs
	// them beside the quits).
	class SkirmishPairLostProcessTest : public SkirmishPairPauseProcessTest
	{
	};
}

// The host's START pauses its game; its QUIT asks "NET_HOST_QUIT" and its
// YES sends the quit notice, which the client takes as the lost link (its
// connection failure page, once) while the host leaves for the menu map on
// its fifth tick.
TEST_F(SkirmishPairPauseProcessTest, TheHostsQuitReachesTheClientBeforeTheHostLeaves)
{
	ASSERT_NO_FATAL_FAILURE(SpawnPair("110", "111", WithPauseQuit(HostPressesToTheGame()), ClientPressesToTheGame(), PauseFrames));
	ASSERT_NO_FATAL_FAILURE(WaitForBoth());
	const int HostBegun = Begun(Host), ClientBegun = Begun(Client);
	ASSERT_TRUE(HostBegun > 0 && HostBegun < PauseAt) << Last(Host);
	ASSERT_TRUE(ClientBegun > 0) << Last(Client);

	const int Paused = FirstWith(Host, {"level SKR_SAMPLE,", "; menu P_SkrCoopPause,"});
	EXPECT_GE(Paused, PauseAt) << "the pause of a two-console game";
	const int Asked = FirstWith(Host, {"level SKR_SAMPLE,", "; menu Dialog,", HostQuitText}, Paused);
	EXPECT_GE(Asked, QuitAt) << Last(Host);
	// The host leaves: its next boot is the menu map, without the game.
	const int Left = FirstWith(Host, {"level MENUMAP0,"}, Asked);
	ASSERT_GT(Left, YesAt) << Last(Host);
	EXPECT_EQ(Host.at(Left).find("; listening,"), std::string::npos) << Host.at(Left);

	// The client's page: the link lost, opened once, while its game ran.
	const int Told = FirstWith(Client, {"level SKR_SAMPLE,", "; menu P_CntFailed,", LostText, "; 1 connection-failure page;"});
	ASSERT_GT(Told, ClientBegun) << Last(Client);
	EXPECT_EQ(FirstWith(Client, {"connection-failure pages"}), -1) << "the page opened once";
	// It was the notice, not the link dropping under a host gone: a
	// dropped link is seen only after the connection's time-out (15 s of
	// level time, 450 frames), the notice at once (the two consoles'
	// frames are not in step, but both start together and keep the loop's
	// pace), with the server connection still open.
	EXPECT_LT(Told - YesAt, 200) << Client.at(Told);
	EXPECT_NE(Client.at(Told).find("; joined, server connection open,"), std::string::npos) << Client.at(Told);
}

// The client's own pause (the two-console form): its QUIT asks
// "NET_CLIENT_QUIT" and YES leaves the host's game (the host's line counts
// no client any more) and then the client leaves for the menu map.
TEST_F(SkirmishPairPauseProcessTest, TheClientsQuitLeavesTheHostsGame)
{
	ASSERT_NO_FATAL_FAILURE(SpawnPair("112", "113", HostPressesToTheGame(), WithPauseQuit(ClientPressesToTheGame()), PauseFrames));
	ASSERT_NO_FATAL_FAILURE(WaitForBoth());
	const int ClientBegun = Begun(Client);
	ASSERT_TRUE(ClientBegun > 0 && ClientBegun < PauseAt) << Last(Client);

	const int Paused = FirstWith(Client, {"level SKR_SAMPLE,", "; menu P_SkrCoopPause,"});
	EXPECT_GE(Paused, PauseAt);
	const int Asked = FirstWith(Client, {"level SKR_SAMPLE,", "; menu Dialog,", ClientQuitText}, Paused);
	EXPECT_GE(Asked, QuitAt) << Last(Client);
	const int Left = FirstWith(Client, {"level MENUMAP0,"}, Asked);
	ASSERT_GT(Left, YesAt) << Last(Client);
	EXPECT_EQ(FirstWith(Client, {"connection-failure page"}), -1) << "a quit is no failure";

	// The host had the client and then none.
	const int HostBegun = Begun(Host);
	ASSERT_GT(HostBegun, 0) << Last(Host);
	const int Had = FirstWith(Host, {"level SKR_SAMPLE,", "; listening, 1 open client connection,"}, HostBegun);
	ASSERT_GT(Had, 0);
	EXPECT_GT(FirstWith(Host, {"level SKR_SAMPLE,", "; listening, 0 open client connections,"}, Had), Had) << Last(Host);
}

// A standby injected into the host during the game (the host layer's
// suspend, then its resume) ends the game there: its connection failure
// page says the console slept. Then the host dies (SIGKILL): the client's
// page says the link was lost, once; no key but Cross does anything there,
// and Cross takes the client to the menu map on the third update after
// its release.
TEST_F(SkirmishPairLostProcessTest, AHostThatSleptAndDiedLeavesEachConsoleOnItsFailurePage)
{
	constexpr int OtherKeysFrom = LostKeysAt, CrossAt = LostKeysAt + 100;
	std::vector<FPairPress> ClientPresses = ClientPressesToTheGame();
	int KeyFrame = OtherKeysFrom;
	for (unsigned Key : {PauseCircle, PauseStart, PauseTriangle, PairSquare, PauseUp, PairDown})
		ClientPresses.push_back({KeyFrame += 15, Key});
	ClientPresses.push_back({CrossAt, PairCross});
	ASSERT_NO_FATAL_FAILURE(SpawnPair("114", "115", HostPressesToTheGame(), ClientPresses, LostFrames));

	// Once the client's game has begun.
	auto ClientAt = [&](const std::vector<std::string>& Needles, int From) {
		return FirstWith(ByFrame(ReadWholeFile(ClientLog)), Needles, From) >= 0;
	};
	ASSERT_TRUE(WaitUntil([&] { return !Running(ClientPid) || ClientAt({"level SKR_SAMPLE,", "; menu none,"}, LostFrom); }, JoinLines::DeadlineSeconds))
		<< ReadWholeFile(ClientLog);
	ASSERT_TRUE(Running(HostPid)) << ReadWholeFile(HostLog);
	kill(HostPid, SIGTSTP);
	EXPECT_TRUE(WaitUntil([&] { return !Running(HostPid) || StateOf(HostPid) == 'T'; }, JoinLines::DeadlineSeconds));
	kill(HostPid, SIGCONT);
	const bool HostSlept = WaitUntil(
		[&] {
			return !Running(HostPid) || FirstWith(ByFrame(ReadWholeFile(HostLog)), {"level SKR_SAMPLE,", "; menu P_CntFailed,"}) >= 0;
		},
		JoinLines::DeadlineSeconds);
	EXPECT_TRUE(HostSlept);
	Stop(HostPid, SIGKILL);
	ASSERT_NO_FATAL_FAILURE(WaitForBoth());

	// The host's page: the standby over the connection's own reason.
	const int HostFailed = FirstWith(Host, {"level SKR_SAMPLE,", "; menu P_CntFailed,"});
	ASSERT_GT(HostFailed, Begun(Host)) << Last(Host);
	EXPECT_NE(Host.at(HostFailed).find(SleptText), std::string::npos) << Host.at(HostFailed);

	// The client's: the link lost, opened once during its game.
	const int Failed = FirstWith(Client, {"level SKR_SAMPLE,", "; menu P_CntFailed,", LostText, "; 1 connection-failure page;"});
	ASSERT_GT(Failed, LostFrom) << Last(Client);
	ASSERT_LT(Failed, OtherKeysFrom) << "the keys come once the page is up";
	// The other keys change nothing: the page and its text stay until the
	// Cross.
	for (int Frame = Failed; Frame < CrossAt + 4; Frame++)
		ASSERT_NE(Client.count(Frame) ? Client.at(Frame).find(LostText) : std::string::npos, std::string::npos) << Frame;
	EXPECT_EQ(FirstWith(Client, {"connection-failure pages"}), -1);
	// Cross leaves: the menu map boots (its page stack is the boot page's,
	// not the failure page).
	const int Menu = FirstWith(Client, {"level MENUMAP0,"}, Failed);
	ASSERT_GT(Menu, CrossAt + 4) << Last(Client);
	EXPECT_LE(Menu, CrossAt + 4 + 20) << "the departure from the third update after the release";
}

// The offline module has no network game: a standby there during the
// mission opens no connection failure page (the level tick makes no
// connection checks), and the mission goes on after the resume.
TEST_F(SkirmishPairLostProcessTest, AStandbyInTheOfflineMissionOpensNoFailurePage)
{
	QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_skirmish_pause_disc");
	ASSERT_FALSE(QuietDisc.Path.empty());
	constexpr int Frames = 400, SleepFrom = 120;
	HostPid = SpawnModule(BuiltProgram("qoroff"), {"M01_BEACH.jexmap", "-nosound"},
		{"QOR_DISC0=" + QuietDisc.Path.string(), std::string("QOR_INPUT=") + QOR_REPLAY_DIR + "/M01_BEACH.input", "QOR_STATE_EVERY=1",
			"QOR_RUN_FRAMES=" + std::to_string(Frames), "QOR_REPLAY_NO_WAIT=0", "QOR_WINDOW=", "QOR_FRAME_DIR=", "QOR_AUDIO=",
			"QOR_SEED=20061"},
		HostLog);
	ASSERT_GT(HostPid, 0);
	ASSERT_TRUE(WaitUntil([&] { return !Running(HostPid) || FirstWith(ByFrame(ReadWholeFile(HostLog)), {"level M01_BEACH,"}, SleepFrom) >= 0; },
		JoinLines::DeadlineSeconds))
		<< ReadWholeFile(HostLog);
	kill(HostPid, SIGTSTP);
	EXPECT_TRUE(WaitUntil([&] { return !Running(HostPid) || StateOf(HostPid) == 'T'; }, JoinLines::DeadlineSeconds));
	const int Slept = JoinLines::FrameOf(Last(ByFrame(ReadWholeFile(HostLog))));
	kill(HostPid, SIGCONT);
	ASSERT_TRUE(WaitUntil([&] { return !Running(HostPid); }, JoinLines::DeadlineSeconds));
	HostPid = 0;
	const std::map<int, std::string> Lines = ByFrame(ReadWholeFile(HostLog));
	ASSERT_TRUE(Lines.count(Frames - 1)) << Last(Lines);
	EXPECT_EQ(FirstWith(Lines, {"connection-failure page"}), -1);
	EXPECT_EQ(FirstWith(Lines, {"; menu P_CntFailed"}), -1);
	EXPECT_EQ(FirstWith(Lines, {"level M01_BEACH,"}, Frames - 1), Frames - 1) << "still the mission";
	EXPECT_NE(Digest(Lines, Slept + 1), Digest(Lines, Frames - 1)) << "the mission went on after the resume";
}
