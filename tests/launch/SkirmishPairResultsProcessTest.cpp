// The skirmish between two online modules played to its end, as two
// players play it from the menus (tests/launch/SkirmishPairFixture.h): a
// player who backs off from the second player start into the objective
// by room A's west wall wins it, one who backs off from the first into the
// minefield there loses it, and both consoles
// open the same result page. Then the two consoles agree through the
// page's panel: on a won tour of duty the host's Cross proposes the next
// map, the client reads NET_CLIENT_CONTINUE and its Cross accepts, and
// both switch to the next map with the same map, difficulty, mode and
// page selector 5, each with its own name; on a lost game the host's Cross
// proposes playing it again and the client's accepts; a client that quits
// (its quit question's YES, or the process ended) leaves the host's panel
// with NET_OTHER_QUIT, whose OK takes the host to the menu map.
#include "tests/launch/SkirmishPairFixture.h"

#include <functional>

using namespace SkirmishPair;

namespace
{
	constexpr unsigned PairLeft = 0x80, PairCircle = 0x2000;
	// The host's setup page: Down twice to the type line and Left from
	// the objectives to the tour of duty, before its ready Cross.
	constexpr int TourDowns[] = {110, 116}, TourLeft = 122;
	// The stick of the console that walks back, once both games run.
	constexpr int ResultsWalkFrom = 720, ResultsWalkTo = 780, ResultsStickBack = 255;
	// The result page's keys, well after it opened on both consoles.
	constexpr int HostAnswers = 980, ClientAnswers = 1040, ClientConfirms = 1080;
	constexpr int ResultFrames = 1160;
	// The two consoles play at the recording's pace from one common time
	// (PairSharedPace), so a loaded machine does not leave one console's
	// frames far behind the other's; still they are not in step: what one
	// console hears of the other's press at its frame F comes in some
	// frames around F.
	constexpr int PairSlack = 30;

	struct FPairRun
	{
		std::map<int, std::string> Host, Client;
		std::string HostLog, ClientLog;
	};

	class SkirmishPairResultsOwnProcess : public FSkirmishPairTest
	{
	protected:
		static std::vector<FPairPress> HostPresses(bool bTour, std::initializer_list<FPairPress> More)
		{
			std::vector<FPairPress> Presses = HostPressesToTheGame();
			if (bTour)
				Presses.insert(Presses.end(), {{TourDowns[0], PairDown}, {TourDowns[1], PairDown}, {TourLeft, PairLeft}});
			Presses.insert(Presses.end(), More);
			return Presses;
		}
		static std::vector<FPairPress> ClientPresses(std::initializer_list<FPairPress> More)
		{
			std::vector<FPairPress> Presses = ClientPressesToTheGame();
			Presses.insert(Presses.end(), More);
			return Presses;
		}

		// The pair on its instances, the host or the client walking;
		// Watch runs while both play (true once it has done its part).
		FPairRun Play(const char* Host, const char* Client, const std::vector<FPairPress>& HostKeys, const std::vector<FPairPress>& ClientKeys,
			bool bHostWalks, const std::function<bool()>& Watch = {})
		{
			HostInstance = Host;
			ClientInstance = Client;
			QuietDisc.Path = CopySampleDiscWithoutDrawing(("qor_pair_results_disc_" + HostInstance).c_str());
			EXPECT_FALSE(QuietDisc.Path.empty());
			const std::filesystem::path HostInput = Dir / "host.input", ClientInput = Dir / "client.input";
			WritePairInput(HostInput, HostKeys, ResultFrames, bHostWalks ? ResultsWalkFrom : 0, bHostWalks ? ResultsWalkTo : 0, ResultsStickBack);
			WritePairInput(ClientInput, ClientKeys, ResultFrames, bHostWalks ? 0 : ResultsWalkFrom, bHostWalks ? 0 : ResultsWalkTo, ResultsStickBack);
			const std::vector<std::string> Pace = PairSharedPace();
			HostPid = Spawn(HostInstance, HostInput, HostLog, ResultFrames, Pace);
			ClientPid = Spawn(ClientInstance, ClientInput, ClientLog, ResultFrames, Pace);
			EXPECT_TRUE(HostPid > 0 && ClientPid > 0);
			bool bWatched = !Watch;
			EXPECT_TRUE(WaitUntil(
				[&] {
					if (!bWatched)
						bWatched = Watch();
					return !Running(HostPid) && (ClientPid == 0 || !Running(ClientPid));
				},
				JoinLines::DeadlineSeconds))
				<< Logs();
			HostPid = ClientPid = 0;
			FPairRun Run;
			Run.HostLog = ReadWholeFile(HostLog);
			Run.ClientLog = ReadWholeFile(ClientLog);
			Run.Host = ByFrame(Run.HostLog);
			Run.Client = ByFrame(Run.ClientLog);
			return Run;
		}

		// The frame the console's game began (under no page), 0 before.
		static int Begun(const std::map<int, std::string>& Lines)
		{
			return std::max(0, FirstWith(Lines, {"level SKR_SAMPLE,", "; menu none,"}));
		}
	};
}

// A tour of duty won by the client's walk back into the objective; the host's Cross proposes, the client's accepts, and both
// switch to the next map (the boot found SKR_SAMPLE as map 0; map 1 is
// SKR_SAMPLE again in the sample's list).
TEST_F(SkirmishPairResultsOwnProcess, AWonTourGoesOnToTheNextMapOnBothConsoles)
{
	const FPairRun Run = Play("100", "101", HostPresses(true, {{HostAnswers, PairCross}}), ClientPresses({{ClientAnswers, PairCross}}), false);
	const int HostPage = FirstWith(Run.Host, {"; menu P_Completed,"}), ClientPage = FirstWith(Run.Client, {"; menu P_Completed,"});
	ASSERT_GT(HostPage, Begun(Run.Host)) << Run.Host.rbegin()->second;
	ASSERT_GT(ClientPage, ResultsWalkFrom) << Run.Client.rbegin()->second;
	EXPECT_LT(HostPage, HostAnswers);
	EXPECT_LT(ClientPage, HostAnswers);
	EXPECT_EQ(FirstWith(Run.Host, {"; menu P_Failed,"}), -1);
	// The host waits; the client reads the proposal and accepts it.
	EXPECT_GT(FirstWith(Run.Host, {"; menu P_Completed,", ", message \"Waiting for the other player"}), HostAnswers);
	const int Proposed = FirstWith(Run.Client, {"; menu P_Completed,", ", message \"The host wants to continue.\""});
	EXPECT_GT(Proposed, HostAnswers - PairSlack) << Run.ClientLog;
	EXPECT_LT(Proposed, ClientAnswers);
	// Both switch to the next game: the same map, difficulty, mode and
	// page selector, each with its own name; the client by the host's
	// address.
	const std::string HostSwitch = SwitchLine(Run.HostLog, 0), ClientSwitch = SwitchLine(Run.ClientLog, 1);
	ASSERT_FALSE(HostSwitch.empty()) << Run.HostLog;
	ASSERT_FALSE(ClientSwitch.empty()) << Run.ClientLog;
	const std::string Next = "SKR_SAMPLE.jexmap?Diff=0?SMode=3?Name=";
	EXPECT_EQ(HostSwitch.rfind(Next, 0), 0u) << HostSwitch;
	EXPECT_NE(ClientSwitch.find("/" + Next), std::string::npos) << ClientSwitch;
	EXPECT_NE(HostSwitch.find("?QTP=5"), std::string::npos) << HostSwitch;
	EXPECT_NE(ClientSwitch.find("?QTP=5"), std::string::npos) << ClientSwitch;
	EXPECT_NE(HostSwitch.find("?Listen"), std::string::npos) << HostSwitch;
	EXPECT_NE(ClientSwitch.find("?port=7777"), std::string::npos) << ClientSwitch;
}

// The client's process ends on the won page; its host reads
// NET_OTHER_QUIT and its Cross (the panel's OK) takes it to the menu map.
TEST_F(SkirmishPairResultsOwnProcess, AHostWhoseClientEndsOnTheWonPageLeavesForTheMenuMap)
{
	const FPairRun Run = Play("102", "103", HostPresses(false, {{HostAnswers, PairCross}}), ClientPresses({}), false, [&] {
		if (ReadWholeFile(ClientLog).find("; menu P_Completed,") == std::string::npos ||
			ReadWholeFile(HostLog).find("; menu P_Completed,") == std::string::npos)
			return false;
		Stop(ClientPid, SIGTERM);
		return true;
	});
	const int HostPage = FirstWith(Run.Host, {"; menu P_Completed,"});
	ASSERT_GT(HostPage, Begun(Run.Host)) << Run.Host.rbegin()->second;
	const int Told = FirstWith(Run.Host, {"; menu P_Completed,", ", message \"The other player has left.\""});
	ASSERT_GT(Told, HostPage) << Run.HostLog;
	EXPECT_LT(Told, HostAnswers);
	const int Menu = FirstWith(Run.Host, {"level MENUMAP0,"}, Told);
	EXPECT_GT(Menu, HostAnswers) << Run.Host.rbegin()->second;
	EXPECT_EQ(SwitchLine(Run.HostLog, 0), "");
}

// The host's walk back into the minefield loses the game on both
// consoles; the host's Cross proposes playing it again, the client's
// accepts, and both switch to the same map with page selector 5.
TEST_F(SkirmishPairResultsOwnProcess, ALostGameRestartsTheSameMapOnBothConsoles)
{
	const FPairRun Run = Play("104", "105", HostPresses(false, {{HostAnswers, PairCross}}), ClientPresses({{ClientAnswers, PairCross}}), true);
	const int HostPage = FirstWith(Run.Host, {"; menu P_Failed,"}), ClientPage = FirstWith(Run.Client, {"; menu P_Failed,"});
	ASSERT_GT(HostPage, ResultsWalkFrom) << Run.Host.rbegin()->second;
	ASSERT_GT(ClientPage, Begun(Run.Client)) << Run.Client.rbegin()->second;
	EXPECT_LT(std::max(HostPage, ClientPage), HostAnswers);
	EXPECT_EQ(FirstWith(Run.Client, {"; menu P_Completed,"}), -1);
	const int Proposed = FirstWith(Run.Client, {"; menu P_Failed,", ", message \"The host wants to restart.\""});
	EXPECT_GT(Proposed, HostAnswers - PairSlack) << Run.ClientLog;
	EXPECT_LT(Proposed, ClientAnswers);
	const std::string HostSwitch = SwitchLine(Run.HostLog, 0), ClientSwitch = SwitchLine(Run.ClientLog, 1);
	ASSERT_FALSE(HostSwitch.empty()) << Run.HostLog;
	ASSERT_FALSE(ClientSwitch.empty()) << Run.ClientLog;
	const std::string Same = "SKR_SAMPLE.jexmap?Diff=0?SMode=0?Name=";
	EXPECT_EQ(HostSwitch.rfind(Same, 0), 0u) << HostSwitch;
	EXPECT_NE(ClientSwitch.find("/" + Same), std::string::npos) << ClientSwitch;
	for (const std::string* Line : {&HostSwitch, &ClientSwitch})
		EXPECT_NE(Line->find("?QTP=5"), std::string::npos) << *Line;
}

// On the lost page the client's Circle asks POP_SKR_QUIT and
// its YES sends "ISCLIENTQUIT" and leaves; the host's panel reads
// NET_OTHER_QUIT and its OK takes it to the menu map too.
TEST_F(SkirmishPairResultsOwnProcess, AClientThatQuitsTheLostPageTellsItsHost)
{
	const FPairRun Run = Play("106", "107", HostPresses(false, {{ClientConfirms + 40, PairCross}}),
		ClientPresses({{ClientAnswers, PairCircle}, {ClientConfirms, PairCross}}), true);
	const int ClientPage = FirstWith(Run.Client, {"; menu P_Failed,"});
	ASSERT_GT(ClientPage, Begun(Run.Client)) << Run.Client.rbegin()->second;
	EXPECT_LT(ClientPage, ClientAnswers);
	const int ClientMenu = FirstWith(Run.Client, {"level MENUMAP0,"}, ClientPage);
	EXPECT_GT(ClientMenu, ClientConfirms) << Run.Client.rbegin()->second;
	const int Told = FirstWith(Run.Host, {"; menu P_Failed,", ", message \"The other player has left.\""});
	// Not before the client's Circle, in the host's frames.
	EXPECT_GT(Told, ClientAnswers) << Run.HostLog;
	EXPECT_LT(Told, ClientConfirms + 40);
	EXPECT_GT(FirstWith(Run.Host, {"level MENUMAP0,"}, Told), ClientConfirms + 40) << Run.Host.rbegin()->second;
}
