// The skirmish lobby on the sample's "P_SkirmishMode", opened as the entry
// page opens it once the ad hoc group is joined: the list rebuilt every
// frame from the session's host table (names from the descriptions, the
// selection kept, also past the fifth row by DOWN presses), the selected
// game's details, joining, hosting, leaving, and the wireless switch
// turned off. The consoles that host are PDP sockets of the same loopback
// instance; the last test meets a real host in a second process.
#include "tests/frontend/pages/SkirmishLobbyFixture.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/SettingScope.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/SkirmishFlow.h"
#include "frontend/pages/SkirmishModePage.h"
#include "net/adhoc/AdhocSession.h"
#include "platform/Clock.h"
#include "ui/base/NameHash.h"
#include "ui/control/ListElement.h"
#include "ui/document/Page.h"
#include "ui/timeline/Instance.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
	class SkirmishModePageTest : public SkirmishLobbyTest
	{
	protected:
		FSkirmishModePage* Lobby = nullptr;

		void Open()
		{
			Missions.SetKind(MK_NetSkirmish);
			TakeCalls("");
			Lobby = dynamic_cast<FSkirmishModePage*>(Manager->OpenPage("P_SkirmishMode", false, false));
			ASSERT_NE(Lobby, nullptr);
			ASSERT_NE(Lobby->HostList, nullptr);
			Run(30);
		}
		bool Shown(const char* Name) const
		{
			OrvelInstance* Instance = PageInstance(Lobby->Page, Name);
			return Instance && Instance->IsVisible();
		}
		std::string Text(const char* Name) const { return ShownText(PageInstance(Lobby->Page, Name)); }
		std::string BriefingText() const { return ShownText(PageInstance(Lobby->Page, LOBBY_BRIEFING_ID)); }
		std::string RowText(INT Row) const
		{
			const OrvelListItem* Item = Lobby->HostList->GetRow(Row);
			return Item ? std::string(Item->Text.begin(), Item->Text.end()) : std::string("<none>");
		}
		INT Rows() const { return Lobby->HostList->GetRowCount(); }
		INT Selection() const { return Lobby->HostList->GetSelection(); }
	};
}

TEST_F(SkirmishModePageTest, WithoutHostsTheListIsEmptyCrossIsSilentAndSquareHosts)
{
	Open();
	EXPECT_GE(CuePlays(MENU_MUSIC_CHANNEL), 1) << "the online menu music";
	EXPECT_FALSE(Host.bSuppress);
	for (INT i = 0; i < 3; i++)
		DueFrame();
	EXPECT_EQ(Rows(), 0);
	for (const char* Part : {"B_UP", "B_DOWN", "TS", "MissionMap", "Element2"})
		EXPECT_FALSE(Shown(Part)) << Part;
	TakeCalls("");
	Press(MenuKeyCross);
	EXPECT_EQ(CuePlays(MENU_CUE_CHANNEL), 0);
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMode"));
	Press(MenuKeySquare);
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMission"));
	EXPECT_EQ(Missions.SessionRole, SR_Host);
}

// What the detail panel shows of one advertised game: the map only when
// the list names it (index 0 otherwise), the side by the index, mode and
// skill digits 0 to 3 (another keeps the text shown before and counts as
// mode 0), the briefing by the mode.
TEST_F(SkirmishModePageTest, TheDetailsFollowTheSelectedDescription)
{
	struct
	{
		const char* Description;
		const char* Name;
		const char* Side;
		const char* Title;
		const char* Mode;
		const char* Skill;
		const char* Briefing;
	} Rows[] = {
		{"SKR_SAMPLE.jexmap?Name=Anna?Diff=2?SMode=0?QTP=5?Joined=0", "Anna", "German", "Sample field (German)", "Objective",
			"Difficult", "Hold the field against the landing."},
		{"skr_sample.jexmap?Name=Bert Long?Diff=9?SMode=9?QTP=5?Joined=0", "Bert Long", "German", "Sample field (German)",
			"Objective", "Difficult", "Hold the field against the landing."},
		{"SKR_SAMPLE.jexmap?Diff=1?SMode=1?Name=Cora", "Cora", "German", "Sample field (German)", "Time", "Normal",
			"Reach the objective before the time runs out."},
		{"NOT_LISTED.jexmap?Name=Dan the man?SMode=3", "Dan the man", "German", "Sample field (German)", "Tour of duty", "Easy",
			"Fight through every objective in turn."},
		{"SKR_SAMPLE.jexmap?Diff=0?Name=Eve Blank", "Eve", "German", "Sample field (German)", "Objective", "Easy",
			"Hold the field against the landing."},
		{"SKR_SAMPLE?Name=AVeryLongNameThatGoesOnAndOnForeverMore", "AVeryLongNameThatGoesOnAndOnFore", "German",
			"Sample field (German)", "Objective", "Easy", "Hold the field against the landing."},
	};
	Open();
	FAdhocProbe& Console = AddHost(Rows[0].Description);
	for (const auto& Row : Rows)
	{
		SCOPED_TRACE(Row.Description);
		Advertise(Console, Row.Description);
		DueFrame();
		ASSERT_EQ(this->Rows(), 1);
		EXPECT_EQ(RowText(0), Row.Name);
		EXPECT_EQ(Text("TS"), Row.Side);
		EXPECT_EQ(Text("B_Mission1"), Row.Title);
		EXPECT_EQ(Text("Element7"), Row.Mode);
		EXPECT_EQ(Text("Element8"), Row.Skill);
		EXPECT_EQ(BriefingText(), Row.Briefing);
		for (const char* Part : {"TS", "B_Mission1", "MissionMap", "Element2", "Element3", "Element4"})
			EXPECT_TRUE(Shown(Part)) << Part;
		EXPECT_FALSE(Shown("Element5"));
		EXPECT_FALSE(Shown("B_UP")) << "one game: no arrows";
	}
}

TEST_F(SkirmishModePageTest, TheRebuiltListKeepsTheSelectionAlsoPastTheFifthRow)
{
	Open();
	for (INT i = 0; i < AdhocSession::HostSlots; i++)
		AddHost("SKR_SAMPLE.jexmap?Name=H" + std::to_string(i) + "?Joined=0");
	DueFrame();
	ASSERT_EQ(Rows(), 8);
	EXPECT_TRUE(Shown("B_UP"));
	EXPECT_TRUE(Shown("B_DOWN"));
	for (INT Target : {5, 7})
	{
		SCOPED_TRACE(Target);
		Lobby->HostList->SetSelection(Target, true, true);
		const AdhocHostEntry* Chosen = Lobby->SelectedHost();
		TakeCalls("");
		for (INT Frame = 0; Frame < 3; Frame++)
		{
			Run(1);
			EXPECT_EQ(Selection(), Target);
			EXPECT_EQ(Lobby->SelectedHost(), Chosen);
		}
		EXPECT_EQ(CuePlays(MENU_CUE_CHANNEL), 0) << "the fed DOWN presses play no cue";
		EXPECT_EQ(Lobby->bScrolling, 0);
	}
	// The player's own DOWN plays the highlight cue.
	Lobby->HostList->SetSelection(0, true, true);
	Run(1);
	TakeCalls("");
	Press(MenuKeyDown);
	EXPECT_EQ(CuePlays(MENU_CUE_CHANNEL), 1);
	Run(1);
	EXPECT_EQ(Selection(), 1);
}

TEST_F(SkirmishModePageTest, AGameThatStopsLeavesTheListAndTheSelectionGoesToTheFirst)
{
	Open();
	AddHost("SKR_SAMPLE.jexmap?Name=First?Joined=0");
	FAdhocProbe& Leaving = AddHost("SKR_SAMPLE.jexmap?Name=Second?Joined=0");
	FAdhocProbe& Staying = *Hosts[0];
	DueFrame();
	ASSERT_EQ(Rows(), 2);
	Lobby->HostList->SetSelection(1, true, true);
	Run(1);
	EXPECT_EQ(RowText(Selection()), "Second");
	// The first goes on answering; the second has stopped.
	DWORD Waited = 0;
	while (Rows() == 2 && Waited <= 1500000)
	{
		Advertise(Staying, "SKR_SAMPLE.jexmap?Name=First?Joined=0");
		AdvanceClock(100000);
		Waited += 100000;
		Run(1);
	}
	(void)Leaving;
	EXPECT_LE(Waited, 1500000u);
	ASSERT_EQ(Rows(), 1);
	EXPECT_EQ(RowText(0), "First");
	EXPECT_EQ(Selection(), 0);
}

TEST_F(SkirmishModePageTest, CrossJoinsOnlyAFreeGameWithTheProfileNameCut)
{
	strcpy(Manager->Options.ProfileName, "Abcdefghijklmno");
	Open();
	AddHost("SKR_SAMPLE.jexmap?Name=Taken?Joined=1");
	DueFrame();
	TakeCalls("");
	Press(MenuKeyCross);
	EXPECT_EQ(CuePlays(MENU_CUE_CHANNEL), 1) << "only the choice cue";
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMode"));
	EXPECT_EQ(AdhocSession::Get().GetRole(), ADHOC_ROLE_Browsing);

	Advertise(*Hosts[0], "SKR_SAMPLE.jexmap?Name=Free?Joined=0");
	DueFrame();
	Press(MenuKeyCross);
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMission"));
	EXPECT_EQ(Missions.SessionRole, SR_Joined);
	AdhocSession& Session = AdhocSession::Get();
	EXPECT_EQ(Session.GetRole(), ADHOC_ROLE_Joined);
	EXPECT_STREQ(Session.GetPlayerName(), "Abcdefghijklmno");
	ASSERT_NE(Session.GetJoinedHost(), nullptr);
	EXPECT_TRUE(*Session.GetJoinedHost() == Hosts[0]->Address());
}

TEST_F(SkirmishModePageTest, CircleLeavesWithNetBackForThirtyFrames)
{
	Open();
	Press(MenuKeyCircle);
	EXPECT_TRUE(Shown("POP_TEXT"));
	EXPECT_FALSE(Shown("T_Select1")) << "no confirm button while leaving";
	EXPECT_FALSE(AdhocSession::Get().IsInitialised()) << "the session is shut down";
	EXPECT_EQ(Missions.Kind, MK_MenuMap);
	Run(FSkirmishModePage::LeaveFrames - 1);
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMode"));
	Run(1);
	EXPECT_EQ(TopId(), NameHash("P_Skirmish"));
}

TEST_F(SkirmishModePageTest, TheSwitchTurnedOffFreezesTheListUntilCross)
{
	Open();
	AddHost("SKR_SAMPLE.jexmap?Name=Anna?Joined=0");
	DueFrame();
	ASSERT_EQ(Rows(), 1);
	{
		FSettingScope Off("QOR_WLAN_SWITCH", "0");
		DueFrame();
	}
	EXPECT_TRUE(Lobby->bNetworkLost);
	EXPECT_TRUE(Shown("POP_TEXT"));
	EXPECT_TRUE(Shown("T_Select1"));
	EXPECT_EQ(Text("POP_TEXT"), "The wireless switch is off.");
	AddHost("SKR_SAMPLE.jexmap?Name=Bert?Joined=0");
	DueFrame();
	EXPECT_EQ(Rows(), 1) << "the list stays as it was";
	Press(MenuKeySquare);
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMode")) << "only Cross is heard";
	Press(MenuKeyCross);
	EXPECT_EQ(TopId(), NameHash("P_Skirmish"));
	EXPECT_FALSE(AdhocSession::Get().IsInitialised());
}

namespace
{
	constexpr const char* LobbyHostChildSetting = "QOR_TEST_SKIRMISH_HOST_CHILD";

	// Instance 21 beside the host's 22, on the real clock.
	class SkirmishLobbyTwoProcessTest : public SkirmishModePageTest
	{
	protected:
		const char* Instance() const override { return "21"; }
		const char* Broadcast() const override { return "21,22"; }
	};
}

// Two consoles on the ad hoc loopback as instances 21 and 22: the second
// process hosts through its session; this one's lobby lists it by the
// name in its description within a second of polls, shows its details,
// loses it within 1.5 s after the host stops, and joins it once it is
// free again.
TEST_F(SkirmishLobbyTwoProcessTest, TheLobbyMeetsAHostInASecondProcess)
{
	PlatformSetManualClock(false);
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("qor_skirmish_host_" + std::to_string(getpid()));
	std::filesystem::create_directories(Dir);
	const auto Step = [&](const char* Name) { WriteWholeFile(Dir / Name, "1"); };
	std::atomic<int> Status{-1};
	std::thread Child([&] {
		Status = RunThisTestProgram("SkirmishLobbyHost.HostsAdvertisesAndStops", Dir.string(),
			{std::string(LobbyHostChildSetting) + "=" + Dir.string(), "QOR_ADHOC_INSTANCE=22", "QOR_ADHOC_BROADCAST=21,22"});
	});
	for (INT Wait = 0; Wait < 500 && !std::filesystem::exists(Dir / "hosting"); Wait++)
		usleep(10000);
	Open();
	const auto RunUntil = [&](auto Done, DWORD Micros) {
		const QWORD Start = PlatformSystemTime64();
		while (!Done() && PlatformSystemTime64() - Start <= Micros)
		{
			Run(1);
			usleep(16000);
		}
		return (DWORD)(PlatformSystemTime64() - Start);
	};
	RunUntil([&] { return Rows() == 1; }, 1000000 + AdhocSession::PollInterval);
	ASSERT_EQ(Rows(), 1);
	EXPECT_EQ(RowText(0), "Hostess");
	EXPECT_EQ(Text("TS"), "German") << "the first of the list's maps of that name";
	EXPECT_EQ(Text("Element7"), "Defense");
	EXPECT_EQ(Text("Element8"), "Authentic");
	EXPECT_EQ(Text("B_Mission1"), "Sample field (German)");

	// Taken: listed, not joined.
	Step("taken");
	RunUntil([&] { return Lobby->SelectedHost() && strstr(Lobby->SelectedHost()->GetDescription(), "Joined=1"); }, 2000000);
	Press(MenuKeyCross);
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMode"));

	// Stopped: gone within 1.5 s.
	Step("stop");
	usleep(100000);
	const DWORD Gone = RunUntil([&] { return Rows() == 0; }, 3000000);
	EXPECT_EQ(Rows(), 0);
	EXPECT_LE(Gone, 1500000u + 100000u);

	// Hosting again and free: Cross joins it.
	Step("again");
	RunUntil([&] { return Rows() == 1 && Lobby->SelectedHost() && strstr(Lobby->SelectedHost()->GetDescription(), "Joined=0"); },
		3000000);
	ASSERT_EQ(Rows(), 1);
	Press(MenuKeyCross);
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMission"));
	EXPECT_EQ(Missions.SessionRole, SR_Joined);
	EXPECT_EQ(AdhocSession::Get().GetRole(), ADHOC_ROLE_Joined);
	Step("done");
	Child.join();
	const std::string Log = ReadWholeFile(Dir / "child.log");
	std::filesystem::remove_all(Dir);
	EXPECT_EQ(Status.load(), 0) << Log;
	EXPECT_NE(Log.find("[  PASSED  ] 1 test"), std::string::npos) << Log;
}

// The host's half of the test above, as instance 22.
TEST(SkirmishLobbyHost, HostsAdvertisesAndStops)
{
	const char* Dir = getenv(LobbyHostChildSetting);
	if (!Dir)
		GTEST_SKIP() << "run by TheLobbyMeetsAHostInASecondProcess in a second process";
	const std::filesystem::path Folder(Dir);
	FAdhocInstance Up("22", "21,22");
	ASSERT_TRUE(Up.Connected());
	AdhocSession& Session = AdhocSession::Get();
	const char* Free = "skr_sample.jexmap?Name=Hostess?Diff=3?SMode=2?QTP=5?Joined=0";
	Session.StartHosting(Free);
	WriteWholeFile(Folder / "hosting", "1");
	const auto PollUntil = [&](const char* Name) {
		for (INT Frame = 0; Frame < 20000 && !std::filesystem::exists(Folder / Name); Frame++)
		{
			Session.PollLobby();
			usleep(1000);
		}
	};
	PollUntil("taken");
	Session.SetAdvertisedText("skr_sample.jexmap?Name=Hostess?Diff=3?SMode=2?QTP=5?Joined=1");
	PollUntil("stop");
	// Stopped: no answers at all until asked to host again.
	for (INT Frame = 0; Frame < 20000 && !std::filesystem::exists(Folder / "again"); Frame++)
		usleep(1000);
	Session.SetAdvertisedText(Free);
	PollUntil("done");
}
