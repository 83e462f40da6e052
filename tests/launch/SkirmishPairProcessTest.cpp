// The skirmish between two online modules on the loopback ad hoc link,
// played from the menus as two players play it, each console on its own
// recorded input: both open the lobby from the skirmish entry page; the
// first hosts (Square, then Cross: ready and advertised), the second
// joins the host it lists (Cross); the host's Cross starts the game, which
// switches the host to the skirmish map as a listening server and the
// client to the host's address. After the reboot both hold the level
// still under the start page until the host's START (available once the
// client is in), whose game begins 20 ticks after the Cross; the client
// begins when its game state tells it the match has begun. The stick
// pushed forward on both afterwards moves each player.
#include "tests/launch/SkirmishPairFixture.h"

using namespace SkirmishPair;

namespace
{
	class SkirmishPairProcessTest : public FSkirmishPairTest
	{
	};
}

TEST_F(SkirmishPairProcessTest, TheHostStartsTheSkirmishForBothConsolesFromTheLobby)
{
	HostInstance = "90";
	ClientInstance = "91";
	QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_skirmish_pair_disc");
	ASSERT_FALSE(QuietDisc.Path.empty());
	const std::filesystem::path HostInput = Dir / "host.input", ClientInput = Dir / "client.input";
	WritePairInput(HostInput, HostPressesToTheGame());
	WritePairInput(ClientInput, ClientPressesToTheGame());
	HostPid = Spawn(HostInstance, HostInput, HostLog);
	ClientPid = Spawn(ClientInstance, ClientInput, ClientLog);
	ASSERT_TRUE(HostPid > 0 && ClientPid > 0);
	ASSERT_TRUE(BothEnd());
	const std::map<int, std::string> Host = ByFrame(ReadWholeFile(HostLog)), Client = ByFrame(ReadWholeFile(ClientLog));

	// The lobby on both, then each console's setup page: the host's from
	// its Square, the client's from its Cross on the listed host.
	for (const auto* Lines : {&Host, &Client})
		EXPECT_GT(FirstWith(*Lines, {"; mission network ", "; menu P_SkirmishMode,"}), 0);
	const int HostSetup = FirstWith(Host, {"; menu P_SkirmishMission,"});
	const int ClientSetup = FirstWith(Client, {"; menu P_SkirmishMission,"});
	EXPECT_TRUE(HostSetup > 100 && HostSetup < 130) << HostSetup;
	EXPECT_GE(ClientSetup, 200) << "the client joined at its Cross";

	// The reboots: the host listens on the skirmish map, the client joins
	// it; both under the start page, the host's level still.
	const int HostBoot = FirstWith(Host, {"level SKR_SAMPLE,", "; listening,", "; mission network 0 SKR_SAMPLE ", "; menu P_SkirmishStart,"});
	ASSERT_GT(HostBoot, HostSwitchCross) << Host.rbegin()->second;
	EXPECT_EQ(HostBoot, FirstWith(Host, {"level SKR_SAMPLE,"})) << "booted under the start page";
	const int ClientBoot = FirstWith(Client, {"level SKR_SAMPLE,", "; joined, ", "; menu P_SkirmishStart,"});
	ASSERT_GT(ClientBoot, 200) << Client.rbegin()->second;
	// The client may already be in by the host's first line there: the two
	// consoles' frames are not in step.
	EXPECT_GE(FirstWith(Host, {"; listening, 1 open client connection,", "; menu P_SkirmishStart,"}), HostBoot);
	EXPECT_GE(FirstWith(Client, {"; joined, server connection open, player WargamePlayerController", "; menu P_SkirmishStart,"}), ClientBoot);

	// The host's game begins 20 ticks after the START it took (the key's
	// release four frames after the press, and the tick after).
	const int HostBegun = FirstWith(Host, {"level SKR_SAMPLE,", "; menu none,"});
	ASSERT_GT(HostBegun, HostStartCrosses[0]) << Host.rbegin()->second;
	const int Taken = HostBegun - HostStartCrosses[1] >= 20 ? HostStartCrosses[1] : HostStartCrosses[0];
	EXPECT_GE(HostBegun - Taken, 20);
	EXPECT_LE(HostBegun - Taken, 26);
	EXPECT_EQ(Digest(Host, HostBegun - 2), Digest(Host, Taken)) << "the host's level stood still until the start";
	EXPECT_NE(FirstWith(Host, {"; listening, 1 open client connection,"}, HostBegun), -1);
	// The client begins by itself once the match has begun on the host.
	const int ClientBegun = FirstWith(Client, {"level SKR_SAMPLE,", "; menu none,"});
	ASSERT_GT(ClientBegun, ClientBoot) << Client.rbegin()->second;
	EXPECT_NE(Client.at(ClientBegun).find("; joined, server connection open, player WargamePlayerController"), std::string::npos)
		<< Client.at(ClientBegun);
	// Each player walks.
	EXPECT_NE(Digest(Host, StickFrom), Digest(Host, PairFrames));
	EXPECT_NE(Digest(Client, StickFrom), Digest(Client, PairFrames));
}
