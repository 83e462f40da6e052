// The two consoles' skirmish as two players start it: each online module
// starts from the title on a memory stick of its own that holds one
// profile ("ALPHA" on the host's, "BRAVO 2" on the client's), Start loads
// it and the main menu's Multiplayer leads to the skirmish entry page, the
// lobby and the setup page as in the pair's other tests
// (tests/launch/SkirmishPairFixture.h). The host sets up a tour of duty,
// the client's walk back into the objective by room A's west wall wins
// it, the host's Cross on the result page proposes the next map and the
// client's accepts. Both switch to the next map with the same map,
// difficulty, mode and page selector 5, each with its own profile's name
// as the URL's option text writes names (the blank an underscore).
#include "tests/launch/SkirmishPairFixture.h"

using namespace SkirmishPair;

namespace
{
	namespace fs = std::filesystem;

	constexpr unsigned NamesLeft = 0x80;
	// The host's setup page (as from the menu map): Down twice to the type
	// line and Left from the objectives to the tour of duty.
	constexpr int NamesTourDowns[] = {110, 116}, NamesTourLeft = 122;
	// The client's walk back once both games run, and the result page's
	// keys well after it opened on both consoles (as from the menu map).
	constexpr int NamesWalkFrom = 720, NamesWalkTo = 780, NamesStickBack = 255;
	constexpr int NamesHostAnswers = 980, NamesClientAnswers = 1040;
	constexpr int NamesFrames = 1160 + TitleLead;
	constexpr const char* HostProfile = "ALPHA";
	constexpr const char* ClientProfile = "BRAVO 2";

	class SkirmishPairNamesOwnProcess : public FSkirmishPairTitleTest
	{
	};
}

// Costs about 48.5 s: the two consoles' 1330 frames at the recording's pace,
// side by side, from a common start 4 s after they are started
// (QOR_REPLAY_REAL_TIME: the lobby keeps the host's clock, and the
// client's joining Cross must come after the host's game has reached its
// list, up to about 1.5 s after the ready). Each console's frames keep
// that one time (QOR_REPLAY_CLOCK_START), so a boot that takes seconds
// longer on one console than on the other (a loaded machine) does not put
// the client's Cross before the host's ready: the later console plays its
// first frames without waiting until it is back on the common time. A
// module started from the title reboots in the module at each switch (the
// title's "-mdu"): the skirmish map's boot, and the next map's after the
// result page, follow a boot pass in the same process.
TEST_F(SkirmishPairNamesOwnProcess, ConsolesStartedFromTheTitleGoOnEachWithItsOwnProfilesName)
{
	HostInstance = "120";
	ClientInstance = "121";
	const fs::path HostStick = StickWith(HostProfile, "host_ms"), ClientStick = StickWith(ClientProfile, "client_ms");
	QuietDisc.Path = CopySampleDiscWithoutDrawing("qor_pair_names_disc_120");
	ASSERT_FALSE(QuietDisc.Path.empty());

	std::vector<FPairPress> HostKeys = HostPressesToTheGame();
	HostKeys.insert(HostKeys.end(), {{NamesTourDowns[0], PairDown}, {NamesTourDowns[1], PairDown}, {NamesTourLeft, NamesLeft}, {NamesHostAnswers, PairCross}});
	std::vector<FPairPress> ClientKeys = ClientPressesToTheGame();
	ClientKeys.push_back({NamesClientAnswers, PairCross});
	const fs::path HostInput = Dir / "host.input", ClientInput = Dir / "client.input";
	WritePairInput(HostInput, FromTheTitle(HostKeys), NamesFrames, 0, 0);
	WritePairInput(ClientInput, FromTheTitle(ClientKeys), NamesFrames, NamesWalkFrom + TitleLead, NamesWalkTo + TitleLead, NamesStickBack);
	std::vector<std::string> HostExtra = PairSharedPace(), ClientExtra = HostExtra;
	HostExtra.push_back("QOR_MS0=" + HostStick.string());
	ClientExtra.push_back("QOR_MS0=" + ClientStick.string());
	HostPid = SpawnFromTitle(HostInstance, HostInput, HostLog, NamesFrames, HostExtra);
	ClientPid = SpawnFromTitle(ClientInstance, ClientInput, ClientLog, NamesFrames, ClientExtra);
	ASSERT_TRUE(HostPid > 0 && ClientPid > 0);
	ASSERT_TRUE(BothEnd());
	const std::string HostText = ReadWholeFile(HostLog), ClientText = ReadWholeFile(ClientLog);
	const std::map<int, std::string> Host = ByFrame(HostText), Client = ByFrame(ClientText);
	ASSERT_FALSE(Host.empty() || Client.empty()) << HostText << "\n"
												 << ClientText;

	// Each console loaded its own stick's profile on the title and went
	// through the main menu.
	const int HostMenu = FirstWith(Host, {"; menu P_MainMenu, profile ALPHA"});
	const int ClientMenu = FirstWith(Client, {"; menu P_MainMenu, profile BRAVO 2"});
	EXPECT_GT(HostMenu, TitleStartPress) << Host.rbegin()->second;
	EXPECT_GT(ClientMenu, TitleStartPress) << Client.rbegin()->second;
	EXPECT_LT(std::max(HostMenu, ClientMenu), TitleMultiplayerDown);
	EXPECT_GT(FirstWith(Host, {"; menu P_Skirmish, profile ALPHA"}), TitleMultiplayerCross);
	EXPECT_EQ(FirstWith(Host, {"profile BRAVO 2"}), -1);
	EXPECT_EQ(FirstWith(Client, {"profile ALPHA"}), -1);

	// The won tour's page on both, over the skirmish map that still names
	// each console's profile.
	const int HostPage = FirstWith(Host, {"level SKR_SAMPLE,", "; menu P_Completed, profile ALPHA"});
	const int ClientPage = FirstWith(Client, {"level SKR_SAMPLE,", "; menu P_Completed, profile BRAVO 2"});
	ASSERT_GT(HostPage, 0) << "host:\n"
						   << PageChanges(Host) << "client:\n"
						   << PageChanges(Client);
	ASSERT_GT(ClientPage, 0) << "host:\n"
							 << PageChanges(Host) << "client:\n"
							 << PageChanges(Client);
	EXPECT_LT(std::max(HostPage, ClientPage), NamesHostAnswers + TitleLead);

	// Both switch to the next game: the same map, difficulty, mode and page
	// selector, each with its own profile's name; the client by the host's
	// address.
	const std::string HostSwitch = SwitchLine(HostText, 0), ClientSwitch = SwitchLine(ClientText, 1);
	ASSERT_FALSE(HostSwitch.empty()) << HostText;
	ASSERT_FALSE(ClientSwitch.empty()) << ClientText;
	// "BRAVO 2" as the URL's option text writes a name: the blank an
	// underscore.
	const std::string Game = "SKR_SAMPLE.jexmap?Diff=0?SMode=3?Name=";
	EXPECT_EQ(HostSwitch.rfind(Game + "ALPHA?QTP=5?", 0), 0u) << HostSwitch;
	const size_t Map = ClientSwitch.find("/" + Game);
	ASSERT_NE(Map, std::string::npos) << ClientSwitch;
	const std::string ClientGame = Game + "BRAVO_2?QTP=5?";
	EXPECT_EQ(ClientSwitch.compare(Map + 1, ClientGame.size(), ClientGame), 0) << ClientSwitch;
	EXPECT_EQ(ClientSwitch.substr(0, Map), "02.00.7F.00.00." + Hex(HostInstance)) << ClientSwitch;
	// The next map boots in the module on each console under its start
	// page, the profile carried across the switch.
	EXPECT_GT(FirstWith(Host, {"level SKR_SAMPLE,", "; menu P_SkirmishStart, profile ALPHA"}, HostPage), HostPage) << Host.rbegin()->second;
	EXPECT_GT(FirstWith(Client, {"level SKR_SAMPLE,", "; menu P_SkirmishStart, profile BRAVO 2"}, ClientPage), ClientPage)
		<< Client.rbegin()->second;
}
