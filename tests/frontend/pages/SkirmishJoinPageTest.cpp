// The join page, shown from the sample's menu document with one more page
// of its id: a start datagram from the joined host switches the module
// once as the host's client, without touching the page stack or the cues;
// a start from another console, or from the joined host advertising a map
// the mission list does not name, switches nothing; Circle's press goes
// back to browsing and the lobby.
#include "tests/frontend/pages/SkirmishLobbyFixture.h"
#include "devkit/menu/MenuDocumentWriter.h"
#include "devkit/menu/SampleMenus.h"
#include "core/base/PlatformTime.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "frontend/menu/MenuManager.h"
#include "frontend/pages/MenuPageRegistry.h"
#include "frontend/pages/SkirmishJoinPage.h"
#include "net/adhoc/AdhocSession.h"
#include "ui/base/NameHash.h"
#include "ui/host/MenuPath.h"

#include <string>
#include <vector>

namespace
{
	class FJoinTestSwitchLink : public FGameEngineHostLink
	{
	public:
		std::vector<std::string> Switches;
		// As the launcher's switch inside the module: the exit is asked for.
		void SwitchModule(const TCHAR* URL, INT Type) override
		{
			Switches.push_back(std::string(URL) + " " + std::to_string(Type));
			::ExitRequested.store(1);
		}
	};

	class SkirmishJoinPageTest : public SkirmishLobbyTest
	{
	protected:
		FJoinTestSwitchLink Link;
		const char* Instance() const override { return "42"; }

		void SetUp() override
		{
			SkirmishLobbyTest::SetUp();
			SetGameEngineHostLink(&Link);
			// The sample's document with a screen of the join page's id.
			FMenuDocumentSpec Spec = SampleMenuDocument(MENU_DOC_MAIN);
			FMenuDocSymbol Join;
			Join.Type = 0;
			Join.Id = SKIRMISH_JOIN_PAGE_ID;
			Spec.Symbols.push_back(Join);
			Manager->UnloadDocument(0);
			const FMenuPath Document("ORVEL/QOR_Menu.mgb");
			Menus->Files->Files[OrvelPathText(&Document).c_str()] = WriteMenuDocument(Spec);
			Manager->LoadDocument("QOR_Menu.mgb", 0);
			MenuPageRegistry().Build();
		}
		void TearDown() override
		{
			ExitRequested.store(0);
			SetGameEngineHostLink(nullptr);
			SkirmishLobbyTest::TearDown();
		}
		// The session joined to a console advertising Description, the join
		// page on top.
		FAdhocProbe& JoinAndShow(const std::string& Description)
		{
			FAdhocProbe& Console = AddHost(Description);
			DueFrameWithoutPage();
			AdhocSession& Session = AdhocSession::Get();
			EXPECT_TRUE(Session.GetHostTable()[0].Occupied);
			Session.JoinHost(&Session.GetHostTable()[0].Entry, "Bob");
			EXPECT_NE(Manager->OpenPageById(SKIRMISH_JOIN_PAGE_ID, false, false), nullptr);
			Run(30);
			return Console;
		}
		void DueFrameWithoutPage()
		{
			DueFrame();
			AdhocSession::Get().PollLobby();
		}
		// A start from From; the joined console's accepts keep it listed
		// meanwhile.
		void SendStart(FAdhocProbe& From, FAdhocProbe& Joined, const std::string& Description)
		{
			const AdhocAddress Lobby = AdhocSession::Get().GetLocalAddress();
			From.Send({LobbyStart}, Lobby);
			for (INT i = 0; i < 3; i++)
			{
				Joined.Send(LobbyBytes(LobbyAccept, Description), Lobby);
				DueFrame();
			}
		}
	};
}

TEST_F(SkirmishJoinPageTest, TheJoinedHostsStartSwitchesOnceAsItsClient)
{
	const std::string Description = "skr_sample.jexmap?Name=Anna?Diff=1?SMode=0?QTP=5?Joined=0";
	FAdhocProbe& Console = JoinAndShow(Description);
	FAdhocProbe Other(7190);
	TakeCalls("");
	SendStart(Other, Console, Description);
	EXPECT_TRUE(Link.Switches.empty()) << "a start from another console";
	SendStart(Console, Console, Description);
	SendStart(Console, Console, Description);
	ASSERT_EQ(Link.Switches.size(), 1u);
	const AdhocAddress Address = Console.Address();
	const BYTE* Mac = Address.Mac;
	char Expected[64];
	snprintf(Expected, sizeof(Expected), "%02X.%02X.%02X.%02X.%02X.%02X/SKR_SAMPLE.jexmap?Name=Client 1", Mac[0], Mac[1], Mac[2], Mac[3],
		Mac[4], Mac[5]);
	EXPECT_EQ(Link.Switches[0], Expected);
	EXPECT_EQ(TopId(), SKIRMISH_JOIN_PAGE_ID) << "the page stack stays";
	EXPECT_TRUE(TakeCalls("StopActorSound").empty()) << "the cues play on";
}

TEST_F(SkirmishJoinPageTest, AStartForAMapTheListDoesNotNameSwitchesNothing)
{
	for (const char* Description : {"M01_BEACH -exec evil.jexmap?Name=Anna?Joined=0", "?Name=Anna?Joined=0", "SKR_SAMPLE?Joined=0"})
	{
		SCOPED_TRACE(Description);
		AdhocSession::Get().ReturnToBrowsing();
		Hosts.clear();
		FAdhocProbe& Console = JoinAndShow(Description);
		SendStart(Console, Console, Description);
		EXPECT_TRUE(AdhocSession::Get().IsGameStarted());
		EXPECT_TRUE(Link.Switches.empty());
		EXPECT_EQ(TopId(), SKIRMISH_JOIN_PAGE_ID);
	}
}

TEST_F(SkirmishJoinPageTest, CirclesPressGoesBackToBrowsingWithoutASound)
{
	JoinAndShow("SKR_SAMPLE.jexmap?Name=Anna?Joined=0");
	TakeCalls("");
	Manager->HandleInput(&MenuKeyCircle, true, 0.f);
	EXPECT_EQ(TopId(), NameHash("P_SkirmishMode"));
	EXPECT_EQ(AdhocSession::Get().GetRole(), ADHOC_ROLE_Browsing);
	EXPECT_EQ(CuePlays(MENU_CUE_CHANNEL), 0);
}
