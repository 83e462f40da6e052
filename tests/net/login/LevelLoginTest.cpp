// The server's side of the control channel's lines, and a joined client's:
// a listening level's driver hands every line of its one client
// connection to the level, and the transport's client end says and hears
// the lines.
#include "core/base/PlatformTime.h"
#include "engine/actor/GameInfoLink.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/pawn/Controllers.h"
#include "net/connection/ChildConnection.h"
#include "net/level/LevelNet.h"
#include "net/login/LoginLines.h"
#include "tests/net/login/LoginFixture.h"
#include "tests/support/ActorChannelWorld.h"

namespace
{
	// The game's rules as the login reaches them: a refusal text for
	// "PreLogin" (with a code), and a login that makes a player controller
	// in the level, or refuses.
	struct FLoginRules : FGameInfoLink
	{
		ULevel* Level = nullptr;
		std::string Refusal, FailCode;
		std::vector<std::string> PreLogins;
		INT Logins = 0;
		bool bRefuseLogin = false;
		void PreLogin(AGameInfo* Game, const FString& Options, const FString& Address, FString& Error, FString& Code) override
		{
			(void)Game;
			PreLogins.push_back(std::string(*Options) + "|" + *Address);
			Error = Refusal.c_str();
			Code = FailCode.c_str();
		}
		AActor* Login(AGameInfo* Game, const FString& Portal, const FString& Options, FString& Error) override
		{
			(void)Game, (void)Portal, (void)Options;
			Logins++;
			if (bRefuseLogin)
			{
				Error = "no room";
				return nullptr;
			}
			return Level->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator());
		}
		void PostLogin(AGameInfo* Game, AActor* Controller) override { (void)Game, (void)Controller; }
	};

	struct FMenuNotices : FMenuManagerLink
	{
		std::vector<std::string> Notices;
		bool bNetworkGame = true;
		void SetPeerNotice(INT Notice) override { Notices.push_back("peer " + std::to_string(Notice)); }
		void SetClientLeft() override { Notices.push_back("client left"); }
		bool IsNetworkGame() override { return bNetworkGame; }
		void OpenPage(const TCHAR* Name) override { Notices.push_back(std::string("page ") + Name); }
	};

	class LevelLoginTest : public LoginTest
	{
	protected:
		FLoginRules Rules;
		FMenuNotices Menus;
		void SetUp() override
		{
			LoginTest::SetUp();
			MakeServerLevel();
			Rules.Level = ServerLevel;
			ALevelInfo* Info = ServerLevel->GetLevelInfo();
			ASSERT_NE(Info, nullptr);
			Info->Game = ServerLevel->SpawnActor(AGameInfo::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f), FRotator());
			ASSERT_NE(Info->Game, nullptr);
			SetGameInfoLink(&Rules);
			SetMenuManagerLink(&Menus);
			GConnectionFailureShown = 0;
			GNetFailureReason = NET_FAILURE_ConnectError;
			ExitRequested = 0;
		}
		void TearDown() override
		{
			SetGameInfoLink(nullptr);
			SetMenuManagerLink(nullptr);
			GConnectionFailureShown = 0;
			GNetFailureReason = NET_FAILURE_ConnectError;
			ExitRequested = 0;
			LoginTest::TearDown();
		}
		UNetConnection* ServerEnd() { return Link->ServerDriver->ClientConnections.Num ? Link->ServerDriver->ClientConnections[0] : nullptr; }
		// "HELLO" and a good "LOGIN", the lines they bring back forgotten.
		void LogIn(const std::string& URL = "M01?Name=P")
		{
			ClientSays({"HELLO REVISION=0 MINVER=2000 VER=2226"});
			ClientSays({GoodLogin(URL)});
			TakeClientLines();
		}
		static bool StartsWith(const std::string& Text, const std::string& Head) { return Text.compare(0, Head.size(), Head) == 0; }
	};
}

// The command word without case, keys anywhere and never inside a longer
// word, the versions' defaults: what each "HELLO" gets back.
TEST_F(LevelLoginTest, HelloLinesAreAnsweredByVersion)
{
	struct FCase
	{
		const char* Line;
		const char* Reply; // first words of the one reply; empty: none
		bool bClosed;
	} Cases[] = {
		{"hello revision=0 minver=2000 ver=2226", "CHALLENGE VER=2226 CHALLENGE=", false},
		{"HELLOX MINVER=2000 VER=2226", "", false},
		{"HELLO MINVER=2000", "UPGRADE MINVER=2000 VER=2226", true},
		{"HELLO", "UPGRADE MINVER=2000 VER=2226", true},
		{"HELLO REVISION=0 MINVER=2000 VER=3000", "CHALLENGE VER=2226 ", false},
		{"HELLO REVISION=0 VER=2100 MINVER=2000", "CHALLENGE VER=2100 ", false},
		{"HELLO REVISION=0 MINVER=2300 VER=2226", "UPGRADE MINVER=2000 VER=2226", true},
		{"HELLO REVISION=0 MINVER=2000 VER=1999", "UPGRADE MINVER=2000 VER=2226", true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Line);
		TearDown();
		SetUp();
		ClientSays({Case.Line});
		const std::vector<std::string> Heard = TakeClientLines();
		if (!*Case.Reply)
			EXPECT_TRUE(Heard.empty());
		else
		{
			ASSERT_EQ(Heard.size(), 1u);
			EXPECT_TRUE(StartsWith(Heard[0], Case.Reply)) << Heard[0];
		}
		EXPECT_EQ(ServerEnd() == nullptr, Case.bClosed);
	}
	// The challenge names the map package and the game's statistics flag.
	TearDown();
	SetUp();
	AGameInfo* Game = (AGameInfo*)ServerLevel->GetLevelInfo()->Game;
	Game->GameInfoFlags |= AGameInfo::bEnableStatLogging;
	ClientSays({"HELLO MINVER=2000 VER=2226"});
	const std::vector<std::string> Heard = TakeClientLines();
	ASSERT_EQ(Heard.size(), 1u);
	EXPECT_EQ(Heard[0], "CHALLENGE VER=2226 CHALLENGE=" + std::to_string(ServerEnd()->Challenge) + " STATS=1 LEVEL=ServerMap");
}

TEST_F(LevelLoginTest, NetSpeedIsRaisedToTheLeastAndCutToTheDriversRate)
{
	const std::pair<const char*, INT> Cases[] = {{"NETSPEED 1200", 1800}, {"NETSPEED 5000", 5000}, {"NETSPEED 20000", 10000}, {"NETSPEED x", 1800}};
	for (const auto& [Line, Speed] : Cases)
	{
		ClientSays({Line});
		EXPECT_EQ(ServerEnd()->CurrentNetSpeed, Speed) << Line;
	}
}

// A "JOIN" spawns only for a connection whose "LOGIN" succeeded, once.
TEST_F(LevelLoginTest, JoinWaitsForAGoodLogin)
{
	ClientSays({"JOIN"});
	EXPECT_EQ(Rules.Logins, 0);
	EXPECT_TRUE(TakeClientLines().empty());

	// A wrong answer and a "JOIN" in the same packet: refused, no spawn.
	ClientSays({"HELLO MINVER=2000 VER=2226"});
	TakeClientLines();
	const INT Wrong = Engine->ChallengeResponse(ServerEnd()->Challenge) + 1;
	ClientSays({"LOGIN RESPONSE=" + std::to_string(Wrong) + " URL=M01", "JOIN"});
	EXPECT_EQ(TakeClientLines(), std::vector<std::string>{"FAILURE CHALLENGE"});
	EXPECT_EQ(Rules.Logins, 0);
	EXPECT_EQ(ServerEnd(), nullptr);
}

TEST_F(LevelLoginTest, PreLoginRefusalEndsTheLoginBeforeAnyJoin)
{
	Rules.Refusal = "Server full";
	Rules.FailCode = "FULL";
	ClientSays({"HELLO MINVER=2000 VER=2226"});
	TakeClientLines();
	ClientSays({GoodLogin("M01_BEACH?Name=Player?Game=Engine.GameInfo"), "JOIN"});
	EXPECT_EQ(TakeClientLines(), (std::vector<std::string>{"FAILURE Server full", "FAILCODE FULL"}));
	ASSERT_EQ(Rules.PreLogins.size(), 1u);
	EXPECT_EQ(Rules.PreLogins[0], "?Name=Player?Game=Engine.GameInfo|127.0.0.2");
	EXPECT_EQ(Rules.Logins, 0);
	EXPECT_EQ(ServerEnd(), nullptr);
}

TEST_F(LevelLoginTest, JoinSpawnsOnceAndAFailedSpawnIsRefused)
{
	LogIn();
	ClientSays({"JOIN", "JOIN"});
	EXPECT_EQ(Rules.Logins, 1);
	ASSERT_NE(ServerEnd(), nullptr);
	APlayerController* Controller = Cast<APlayerController>((UObject*)ServerEnd()->Actor);
	ASSERT_NE(Controller, nullptr);
	EXPECT_EQ(Controller->RemoteRole, 3);

	TearDown();
	SetUp();
	Rules.bRefuseLogin = true;
	LogIn();
	ClientSays({"JOIN"});
	EXPECT_EQ(TakeClientLines(), std::vector<std::string>{"FAILURE no room"});
	EXPECT_EQ(ServerEnd(), nullptr);
}

// Twenty packages go eight a tick, their files without directories, and
// "WELCOME" only once the channel has nothing waiting for acknowledgement.
TEST_F(LevelLoginTest, PackagesGoEightATickThenTheWelcome)
{
	AddServerPackages(20);
	ClientSays({"HELLO MINVER=2000 VER=2226"});
	TakeClientLines();
	Link->Client->Logf("%s", GoodLogin().c_str());
	Link->Client->FlushNet();
	std::vector<INT> UsesPerFrame;
	INT WelcomeFrame = -1, LastUsesFrame = -1;
	std::vector<std::string> All;
	for (INT Frame = 0; Frame < 12 && WelcomeFrame < 0; Frame++)
	{
		const size_t Before = Link->Sent[1].size();
		ServerFrames(1);
		(void)Before;
		INT Uses = 0;
		for (const std::string& Line : TakeClientLines())
		{
			All.push_back(Line);
			if (StartsWith(Line, "USES "))
				Uses++, LastUsesFrame = Frame;
			if (StartsWith(Line, "WELCOME "))
				WelcomeFrame = Frame;
		}
		if (Uses)
			UsesPerFrame.push_back(Uses);
	}
	EXPECT_EQ(UsesPerFrame, (std::vector<INT>{8, 8, 4}));
	ASSERT_GE(WelcomeFrame, 0);
	EXPECT_GT(WelcomeFrame, LastUsesFrame);
	ASSERT_EQ(All.size(), 21u);
	EXPECT_EQ(All[0], "USES GUID=11111111000000020000000300000004 PKG=Pkg00 FLAGS=0 SIZE=1000 GEN=1 FNAME=Pkg00.u");
	EXPECT_EQ(All[20], "WELCOME LEVEL=ServerMap LONE=0");
	EXPECT_EQ(ServerEnd()->PackageListStage, 0);
}

// The quit lines of a client that has not logged in change nothing; once
// logged in they reach the front end and end the connection.
TEST_F(LevelLoginTest, ClientQuitLinesNeedALogin)
{
	ClientSays({"ISCLIENTQUIT", "ISCLIENTRESTART", "CLIENTQUIT", "CLIENTSLEQUIT", "SERVERPING"});
	EXPECT_TRUE(Menus.Notices.empty());
	EXPECT_FALSE(ServerLevel->GetLevelInfo()->LevelFlags & ALevelInfo::bClientQuit);
	EXPECT_FALSE(ExitRequested.load());
	EXPECT_NE(ServerEnd(), nullptr);
	EXPECT_TRUE(TakeClientLines().empty());

	LogIn();
	ClientSays({"ISCLIENTQUIT", "ISCLIENTRESTART", "SERVERPING"});
	EXPECT_EQ(Menus.Notices, (std::vector<std::string>{"peer 2", "peer 3"}));
	EXPECT_EQ(TakeClientLines(), std::vector<std::string>{"SERVERPINGANSWER"});
	ClientSays({"CLIENTQUIT"});
	EXPECT_TRUE(ServerLevel->GetLevelInfo()->LevelFlags & ALevelInfo::bClientQuit);
	EXPECT_EQ(Menus.Notices.back(), "client left");
	EXPECT_EQ(ServerEnd(), nullptr);
	EXPECT_FALSE(ExitRequested.load());
}

// "HAVE" and "SKIP" by GUID: a malformed GUID (31 digits) is the zero
// GUID and matches nothing, even an entry whose GUID is zero.
TEST_F(LevelLoginTest, HaveAndSkipMatchWholeGuidsOnly)
{
	AddServerPackages(3);
	Link->ServerDriver->MasterMap->List[1].Guid = Link->ServerDriver->MasterMap->List[0].Guid;
	Link->ServerDriver->MasterMap->List[2].Guid = FGuid();
	LogIn();
	UPackageMap* Map = ServerEnd()->PackageMap;
	ASSERT_NE(Map, nullptr);
	ASSERT_EQ(Map->List.Num, 3);
	const std::string Shared = "11111111000000020000000300000004";
	ClientSays({"HAVE GUID=" + Shared.substr(1) + " GEN=9", "SKIP GUID=" + Shared.substr(1), "HAVE GUID=00000000000000000000000000000000 GEN=9"});
	ASSERT_EQ(Map->List.Num, 3);
	for (INT i = 0; i < 3; i++)
		EXPECT_EQ(Map->List[i].RemoteGeneration, 0) << i;
	ClientSays({"have guid=" + Shared + " gen=7"});
	EXPECT_EQ(Map->List[0].RemoteGeneration, 7);
	EXPECT_EQ(Map->List[1].RemoteGeneration, 7);
	ClientSays({"SKIP GUID=" + Shared});
	ASSERT_EQ(Map->List.Num, 2);
	EXPECT_EQ(Map->List[0].RemoteGeneration, 7);
}

// Split-screen players: four children at most, the fifth is refused; the
// first player's leaving hands the main connection to the first child.
TEST_F(LevelLoginTest, SplitScreenPlayersJoinAndLeave)
{
	LogIn();
	ClientSays({"JOINSPLIT GAMEPAD=1"});
	EXPECT_EQ(ServerEnd()->Children.Num, 0); // no player yet
	ClientSays({"JOIN"});
	for (INT Pad = 1; Pad <= 5; Pad++)
		ClientSays({"JOINSPLIT GAMEPAD=" + std::to_string(Pad) + " OPTIONS=M01?Name=P" + std::to_string(Pad)});
	ClientSays({"JOINSPLIT GAMEPAD=2"});
	UNetConnection* Main = ServerEnd();
	ASSERT_EQ(Main->Children.Num, 4);
	std::vector<std::string> Heard = TakeClientLines();
	ASSERT_EQ(Heard.size(), 1u);
	EXPECT_TRUE(StartsWith(Heard[0], "SPLITFAILURE "));
	for (INT i = 0; i < 4; i++)
		EXPECT_EQ(Main->Children[i]->SplitGamepad, i + 1);

	UObject* FirstPlayer = Main->Actor;
	UObject* ChildPlayer = Main->Children[0]->Actor;
	ClientSays({"DISABLESPLIT GAMEPAD=0"});
	ASSERT_EQ(Main->Children.Num, 3);
	EXPECT_EQ((UObject*)Main->Actor, ChildPlayer);
	EXPECT_EQ(Main->SplitGamepad, 1);
	EXPECT_EQ(Cast<APlayerController>(ChildPlayer)->Player, Main);
	EXPECT_NE((UObject*)Main->Children[0]->Actor, FirstPlayer);
	ClientSays({"DISABLESPLIT GAMEPAD=3", "DISABLESPLIT"});
	ASSERT_EQ(Main->Children.Num, 2);
	EXPECT_EQ(Main->Children[0]->SplitGamepad, 2);
	EXPECT_EQ(Main->Children[1]->SplitGamepad, 4);
}

// "GETMAPFILE" names the map; "MAPFILE" reaches no command unless plain.
TEST_F(LevelLoginTest, MapFileNamesTheMapPackage)
{
	ClientSays({"GETMAPFILE"});
	EXPECT_EQ(TakeClientLines(), std::vector<std::string>{"MAPFILE FILE=ServerMap"});
}

// A joined client's level: the server's lines during play.
TEST_F(LevelLoginTest, JoinedClientOpensTheFailurePageOnce)
{
	ULevel* ClientLevel = MakeNetLevel("ClientMap", ALevelInfo::NM_Client);
	ClientLevel->Engine = Engine;
	ClientLevel->NetDriver = Link->ClientDriver;
	Link->ClientDriver->Notify = ClientLevel;
	// The server end's control channel opens with the client's first line.
	ClientSays({"USERFLAG 3"});
	EXPECT_EQ(ServerEnd()->UserFlags, 3);
	Link->Server->Logf("FAILURE nope");
	Link->Server->Logf("ISHOSTQUIT");
	Link->Server->Logf("HOSTQUIT");
	Link->Server->Logf("HOSTQUIT");
	Link->Server->FlushNet();
	ServerFrames(2);
	EXPECT_EQ(Menus.Notices, (std::vector<std::string>{"peer 0", "page P_CntFailed"}));
	EXPECT_EQ(GNetFailureReason, NET_FAILURE_Lost) << "the host left the game";
	EXPECT_EQ(Link->Client->State, USOCK_Open);
	Link->Server->Logf("JoinFailed");
	Link->Server->FlushNet();
	ServerFrames(2);
	EXPECT_EQ(Link->Client->State, USOCK_Closed);
	EXPECT_EQ(Menus.Notices.size(), 2u);
	EXPECT_EQ(GNetFailureReason, NET_FAILURE_Lost) << "the page already up keeps its reason";
}

TEST(LoginLinesTest, ValueChecks)
{
	EXPECT_EQ(std::string(*LoginLines::BareFileName("disc0:/PSP_GAME/USRDIR\\Maps/M01.jexmap")), "M01.jexmap");
	EXPECT_EQ(std::string(*LoginLines::BareFileName("host0:")), "");
	for (const char* Good : {"M01_BEACH.jexmap", "a-b.c", "X"})
		EXPECT_TRUE(LoginLines::IsPlainFileName(Good)) << Good;
	for (const char* Bad : {"", ".", "..", "a/b", "a b", "x;QUIT", "c:x", "a\\b"})
		EXPECT_FALSE(LoginLines::IsPlainFileName(Bad)) << Bad;
	for (const char* Bad : {"", "Engine.Level", "a/b", "c:x", "a\\b"})
		EXPECT_FALSE(LoginLines::IsPlainPackageName(Bad)) << Bad;
	EXPECT_TRUE(LoginLines::IsPlainPackageName("Engine"));
	EXPECT_EQ(std::string(*LoginLines::FormatTwoTexts("Get %s failed: %s", "Pkg", "lost")), "Get Pkg failed: lost");
	EXPECT_EQ(std::string(*LoginLines::FormatTwoTexts("Bad %d %s", "Pkg", "lost")), "Bad %d %s: Pkg: lost");
}
