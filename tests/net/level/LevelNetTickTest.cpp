// The level tick's client step and connection-failure checks on a client's
// level (its driver connects over loopback, instances 70, 71 and 75). The
// checks report a failure once per process and the flags they read are
// process-wide, so each case runs in a process of its own.
#include "engine/actor/InfoActors.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/game_engine/MatchmakingSubsystem.h"
#include "net/level/LevelNet.h"
#include "tests/net/level/ListeningLevelFixture.h"
#include "tests/support/SettingScope.h"

#include <string>
#include <vector>

// An online service that counts how often the network leaves its game.
class UCountingMatchmaking : public UMatchmakingSubsystem
{
	DECLARE_CLASS(UCountingMatchmaking, UMatchmakingSubsystem, UObject)
public:
	INT Leaves = 0;
	UCountingMatchmaking() {}
	void LeaveRoom() override { Leaves++; }
};
IMPLEMENT_CLASS(UCountingMatchmaking, "NetTest", "CountingMatchmaking", 0)

namespace
{
	class FPageRecorder : public FMenuManagerLink
	{
	public:
		std::vector<std::string> Pages;
		// Whether the menus play a begun network game, and how often the
		// connection-failed mark was set.
		bool bNetworkGame = true;
		INT ConnectionFailedMarks = 0;
		void OpenPage(const TCHAR* Name) override { Pages.push_back(Name); }
		bool IsNetworkGame() override { return bNetworkGame; }
		void SetConnectionFailed() override { ConnectionFailedMarks++; }
	};

	class ConnectionFailureOwnProcess : public ListeningLevelTest
	{
	protected:
		FPageRecorder Pages;
		void StartClient(const char* Instance, const char* HostAddress)
		{
			StartWorld(Instance);
			SetMenuManagerLink(&Pages);
			UTcpNetDriver* D =
				(UTcpNetDriver*)UObject::ConstructObject(UTcpNetDriver::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
			FURL URL(nullptr);
			URL.Host = HostAddress;
			URL.Port = 7777;
			FString Error;
			ASSERT_TRUE(D->InitConnect(Level->GetNetNotify(), URL, Error));
			Level->NetDriver = D;
		}
		// Frames as the engine runs them: the frame counter goes on.
		void Frames(INT Count)
		{
			for (INT i = 0; i < Count; i++)
			{
				Level->Tick(1, 0.02f);
				EngineFrameCounter++;
			}
		}
		void TearDown() override
		{
			SetMenuManagerLink(nullptr);
			GNetTimedOut = GServerConnectionLost = GClientConnectionLost = 0;
			GNetFailureReported = 0;
			GConnectionFailureShown = 0;
			GNetFailureReason = 0;
			GNetResumed = bSkirmishStandby = 0;
			ListeningLevelTest::TearDown();
		}
	};
}

TEST_F(ConnectionFailureOwnProcess, ATimedOutServerOpensTheFailurePageOnceOnAnEighthFrame)
{
	ASSERT_NO_FATAL_FAILURE(StartClient("70", "02.00.7F.00.00.46"));
	EngineFrameCounter = 1;
	Frames(16);
	EXPECT_TRUE(Pages.Pages.empty()) << "nothing failed";
	GNetTimedOut = GServerConnectionLost = 1;
	Frames(6);
	EXPECT_TRUE(Pages.Pages.empty()) << "checked on every 8th frame only";
	Frames(24);
	EXPECT_EQ(Pages.Pages, std::vector<std::string>{"P_CntFailed"});
	EXPECT_EQ(GNetFailureReported, 1);
	EXPECT_EQ(GNetFailureReason, NET_FAILURE_Lost) << "the game had its connection: lost, not a failure to connect";
}

// Before the network game begins (a two-console skirmish under its start
// page) nothing opens the page: a timed-out connection only sets the
// menus' connection-failed mark on each eighth frame, which the start page
// reports; the switch off and a resume are the page's to report too.
TEST_F(ConnectionFailureOwnProcess, BeforeTheGameBeginsALostConnectionOnlyMarksTheMenus)
{
	ASSERT_NO_FATAL_FAILURE(StartClient("73", "02.00.7F.00.00.49"));
	Pages.bNetworkGame = false;
	EngineFrameCounter = 1;
	GNetTimedOut = GServerConnectionLost = 1;
	GNetResumed = 1;
	{
		FSettingScope Off("QOR_WLAN_SWITCH", "0");
		Frames(24);
	}
	EXPECT_TRUE(Pages.Pages.empty());
	EXPECT_EQ(Pages.ConnectionFailedMarks, 3);
	EXPECT_EQ(GNetFailureReported, 0);
	EXPECT_EQ(GNetResumed, 0) << "dropped";
	// Begun: the next eighth frame opens the page.
	Pages.bNetworkGame = true;
	Frames(8);
	EXPECT_EQ(Pages.Pages, std::vector<std::string>{"P_CntFailed"});
	EXPECT_EQ(bSkirmishStandby, 0);
}

TEST_F(ConnectionFailureOwnProcess, TheWlanSwitchTurnedOffOpensTheFailurePageOnce)
{
	ASSERT_NO_FATAL_FAILURE(StartClient("71", "02.00.7F.00.00.47"));
	FSettingScope Off("QOR_WLAN_SWITCH", "0");
	EngineFrameCounter = 3;
	Frames(10);
	EXPECT_EQ(Pages.Pages, std::vector<std::string>{"P_CntFailed"});
	EXPECT_EQ(GNetFailureReason, NET_FAILURE_NetworkOff);
}

// A standby during the network game: the next check opens the page with
// the standby flag; a resume outside a network game is only dropped.
TEST_F(ConnectionFailureOwnProcess, AResumeDuringTheGameOpensTheFailurePageWithTheStandbyFlag)
{
	GNetResumed = 1;
	CheckConnectionFailures(nullptr);
	EXPECT_EQ(GNetResumed, 0) << "no network game: dropped";
	ASSERT_NO_FATAL_FAILURE(StartClient("72", "02.00.7F.00.00.48"));
	EngineFrameCounter = 3;
	Frames(2);
	EXPECT_TRUE(Pages.Pages.empty());
	GNetResumed = 1;
	Frames(10);
	EXPECT_EQ(Pages.Pages, std::vector<std::string>{"P_CntFailed"});
	EXPECT_EQ(bSkirmishStandby, 1);
	EXPECT_EQ(GNetResumed, 0);
}

TEST_F(ConnectionFailureOwnProcess, AClosedServerConnectionLeavesTheGameUnlessAFailureWasFlagged)
{
	ASSERT_NO_FATAL_FAILURE(StartClient("75", "02.00.7F.00.00.4B"));
	// The level belongs to a game engine that holds an online service.
	FGameEngineLink* Link = GameEngineLink;
	UGameEngine* Engine = (UGameEngine*)UObject::ConstructObject(UGameEngine::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	SetGameEngineLink(Link);
	ASSERT_NE(Engine, nullptr);
	EXPECT_EQ(Engine->Matchmaking, nullptr) << "nothing makes one";
	Frames(2);
	auto* Service = (UCountingMatchmaking*)UObject::ConstructObject(UCountingMatchmaking::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	Engine->Matchmaking = Service;
	Level->Engine = Engine;
	UNetConnection* Server = Driver()->ServerConnection;
	ASSERT_NE(Server, nullptr);
	Frames(2);
	EXPECT_EQ(Service->Leaves, 0) << "pending";
	Server->State = USOCK_Closed;
	GNetTimedOut = 1;
	Frames(1);
	EXPECT_EQ(Service->Leaves, 0) << "a timed-out connection is reported as a failure instead";
	GNetTimedOut = 0;
	Frames(1);
	EXPECT_EQ(Service->Leaves, 1);
	Engine->Matchmaking = nullptr;
	Level->Engine = Level->GetOuter();
}
