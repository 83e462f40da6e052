// The client's login: a pending level made as travel makes it, ticked
// with fed frame times as the engine's tick runs it, its driver joined to
// the test transport's server end, which says the server's lines.
#include "core/config/Localize.h"
#include "core/package/LinkerLoad.h"
#include "core/package/PackageFormat.h"
#include "engine/level/NetDriverLink.h"
#include "net/channel/FileChannel.h"
#include "net/download/Download.h"
#include "net/login/LoginLines.h"
#include "tests/net/login/LoginFixture.h"
#include "tests/support/PackageFixture.h"

namespace
{
	// A download class that is registered, as a real transfer's would be.
	class ULoginTestDownload : public UDownload
	{
		DECLARE_CLASS(ULoginTestDownload, UDownload, UObject)
	public:
		ULoginTestDownload() {}
	};

	class NetPendingLevelTest : public LoginTest
	{
	protected:
		UNetPendingLevel* Pending = nullptr;
		void TearDown() override
		{
			if (Pending)
				UObject::DeleteObject(Pending);
			Pending = nullptr;
			LoginTest::TearDown();
		}
		void Start(const TCHAR* URL = "02.00.7F.00.00.15/M01_BEACH.jexmap?port=7777")
		{
			Pending = LoginTest::MakePending(URL);
			ASSERT_NE(Pending, nullptr);
			ASSERT_NE(Pending->NetDriver, nullptr);
		}
		std::vector<std::string> TakeServerLines()
		{
			std::vector<std::string> Lines;
			Lines.swap(Link->ServerNotify.Lines);
			return Lines;
		}
		UNetConnection* Connection() { return Pending->GetServerConnection(); }
	};
}

IMPLEMENT_CLASS(ULoginTestDownload, "EngineTest", "LoginTestDownload", CF_Transient)

TEST_F(NetPendingLevelTest, ConnectSaysHelloOrAsksForTheMapFile)
{
	Start();
	EXPECT_EQ(GNetPendingLevelActive, 1);
	PendingFrame(Pending, 0.1f);
	EXPECT_EQ(TakeServerLines(), std::vector<std::string>{"HELLO REVISION=0 MINVER=2000 VER=2226"});
	UObject::DeleteObject(Pending);
	Pending = nullptr;
	EXPECT_EQ(GNetPendingLevelActive, 0);

	Link = std::make_unique<FTestNetLink>(73);
	ULoginTestDriver::Peer = Link.get();
	Start("02.00.7F.00.00.15/M01_BEACH.jexmap?GETMAPFILE");
	PendingFrame(Pending, 0.1f);
	EXPECT_EQ(TakeServerLines(), std::vector<std::string>{"GETMAPFILE"});
}

// Without a driver the pending level has none, and says why.
TEST_F(NetPendingLevelTest, NoDriverLeavesTheLevelWithoutOne)
{
	ULoginTestDriver::Peer = nullptr;
	Pending = MakePending("02.00.7F.00.00.15/M01_BEACH.jexmap");
	ASSERT_NE(Pending, nullptr);
	EXPECT_EQ(Pending->NetDriver, nullptr);
	EXPECT_EQ(std::string(*Pending->ErrorText), "no peer");
}

// The connect time counts only while the connection is pending: strictly
// past 30 seconds the login gives up, and never once it is open.
TEST_F(NetPendingLevelTest, PendingTimeOutOnlyWhilePending)
{
	Start();
	for (INT Second = 0; Second < 30; Second++)
		PendingFrame(Pending, 1.f);
	EXPECT_TRUE(Pending->ErrorText.IsEmpty());
	PendingFrame(Pending, 0.5f);
	EXPECT_EQ(std::string(*Pending->ErrorText), LocalizeError("PendingTimeOut", "Engine"));

	TearDown();
	SetUp();
	Start();
	PendingFrame(Pending, 10.f);
	// The player's arrival opens the connection (HandleClientPlayer).
	Connection()->State = USOCK_Open;
	for (INT Second = 0; Second < 60; Second++)
		PendingFrame(Pending, 1.f);
	EXPECT_TRUE(Pending->ErrorText.IsEmpty());
	EXPECT_FLOAT_EQ(Pending->ConnectSeconds, 10.f);
}

TEST_F(NetPendingLevelTest, UpgradeTakesTheUpgradeMenuOrSaysTheServerIsOld)
{
	const std::pair<const char*, std::string> Cases[] = {
		{"UPGRADE MINVER=2227 VER=2300", "||-1"},
		{"UPGRADE MINVER=2226 VER=2226", std::string(LocalizeError("ConnectionFailed", "Engine")) + "|" + LocalizeError("ServerOutdated", "Engine") + "|6"},
		{"UPGRADE", std::string(LocalizeError("ConnectionFailed", "Engine")) + "|" + LocalizeError("ServerOutdated", "Engine") + "|6"},
	};
	for (const auto& [Line, Progress] : Cases)
	{
		TearDown();
		SetUp();
		Start();
		ServerSays(Pending, {Line});
		EXPECT_EQ(Engine->Progress, std::vector<std::string>{Progress}) << Line;
	}
}

// The challenge's answer: the speed and the login, whose URL keeps the
// "game=" options (any case) that the pending level's own URL loses.
TEST_F(NetPendingLevelTest, ChallengeSendsTheLoginWithTheGameOptions)
{
	// A parsed URL keeps one option of a key; travel's URL may carry two
	// (an option added to it later).
	FURL URL(nullptr, "02.00.7F.00.00.15/M01_BEACH.jexmap?game=Engine.GameInfo?Name=P", TK_Absolute);
	URL.Options.AddItem(FString("GAME=Other.Game"));
	Pending = MakePending(URL);
	ASSERT_NE(Pending, nullptr);
	PendingFrame(Pending, 0.1f);
	TakeServerLines();
	ServerSays(Pending, {"CHALLENGE VER=2100 CHALLENGE=5 STATS=1 LEVEL=M01_BEACH"});
	PendingFrame(Pending, 0.1f);
	const std::vector<std::string> Heard = TakeServerLines();
	ASSERT_EQ(Heard.size(), 2u);
	EXPECT_EQ(Heard[0], "NETSPEED " + std::to_string(Connection()->CurrentNetSpeed));
	EXPECT_EQ(Heard[1].rfind("LOGIN RESPONSE=" + std::to_string(Engine->ChallengeResponse(5)) + " URL=", 0), 0u) << Heard[1];
	EXPECT_NE(Heard[1].find("game=Engine.GameInfo"), std::string::npos) << Heard[1];
	EXPECT_NE(Heard[1].find("GAME=Other.Game"), std::string::npos) << Heard[1];
	EXPECT_EQ(Heard[1].find("02.00"), std::string::npos) << Heard[1];
	EXPECT_EQ(Connection()->NegotiatedVersion, 2100);
	EXPECT_EQ(Connection()->Challenge, 5);
	ASSERT_EQ(Pending->URL.Options.Num, 1);
	EXPECT_EQ(std::string(*Pending->URL.Options[0]), "Name=P");
}

// "USES" builds the package map from plain names only, within a bound;
// "WELCOME" sets the map and the lone flag; a package the server marks as
// needed starts its download over a file channel, and the join waits.
TEST_F(NetPendingLevelTest, UsesAndWelcomeBuildTheLogin)
{
	Start();
	ServerSays(Pending, {"USES GUID=0000000100000002000000030000000F PKG=Engine FLAGS=1 SIZE=77 GEN=3 FNAME=Engine.u", "USES GUID=0000000100000002000000030000000F PKG=Engine.Level FLAGS=1 SIZE=77 GEN=3 FNAME=x.u", "USES GUID=0000000100000002000000030000000F PKG=../Evil FLAGS=1 SIZE=77 GEN=3 FNAME=x.u", "USERFLAG 12", "WELCOME LEVEL=M01_BEACH LONE=1 extra words"});
	UPackageMap* Map = Connection()->PackageMap;
	ASSERT_EQ(Map->List.Num, 1);
	const FPackageInfo& Info = Map->List[0];
	EXPECT_EQ(Info.Guid, FGuid(1, 2, 3, 15));
	EXPECT_EQ(Info.FileSize, 77);
	EXPECT_EQ(Info.DownloadSize, 77);
	EXPECT_EQ(Info.RemoteGeneration, 3);
	EXPECT_EQ(Info.PackageFlags, 1u);
	EXPECT_EQ(std::string(*Info.FileName), "Engine.u");
	ASSERT_NE(Info.Parent, nullptr);
	EXPECT_STREQ(Info.Parent->GetName(), "Engine");
	EXPECT_EQ(Connection()->UserFlags, 12);
	EXPECT_TRUE(Pending->Welcomed);
	EXPECT_TRUE(Pending->LonePlay);
	EXPECT_EQ(std::string(*Pending->URL.Map), "M01_BEACH");
	EXPECT_TRUE(NetDriverLink->IsReadyToJoin(Pending));
	EXPECT_TRUE(NetDriverLink->IsLonePlayer(Pending));

	TearDown();
	SetUp();
	Start();
	ServerSays(Pending, {"USES GUID=0000000100000002000000030000000F PKG=Needed FLAGS=32769 SIZE=5 GEN=1 FNAME=Needed.u", "WELCOME LEVEL=M01"});
	EXPECT_EQ(Pending->PackagesNeeded, 1);
	EXPECT_FALSE(NetDriverLink->IsReadyToJoin(Pending));
	auto* Download = Cast<UChannelDownload>(Connection()->Download);
	ASSERT_NE(Download, nullptr);
	ASSERT_NE(Download->Ch, nullptr);
	EXPECT_EQ(Download->Ch->ChannelType, CHANNEL_File);
	EXPECT_EQ(Download->PackageIndex, 0);
	EXPECT_TRUE(Pending->ErrorText.IsEmpty()) << *Pending->ErrorText;
}

// A package is needed when this console has it neither by name nor in the
// cache by its GUID; the join waits for it and its download starts.
TEST_F(NetPendingLevelTest, PackagesFoundNeitherByNameNorInTheCacheAreNeeded)
{
	USystem* System = (USystem*)UObject::ConstructObject(USystem::GetClassObject(), UObject::GetTransientPackage(), FName("PendingSystem", FNAME_Add));
	UObject::AddToRoot(System);
	System->CachePath = "Cache";
	System->CacheExt = ".uxx";
	GlobalSystem = System;
	PackageFiles().SetFile("Here", EmptyPackageFile());
	PackageFiles().SetFile("Cache/0000000A0000000B0000000C0000000D.uxx", EmptyPackageFile());
	Start();
	ServerSays(Pending, {"USES GUID=00000001000000010000000100000001 PKG=Here FLAGS=1 SIZE=5 GEN=1 FNAME=Here.u", "USES GUID=0000000A0000000B0000000C0000000D PKG=Cached FLAGS=1 SIZE=5 GEN=1 FNAME=Cached.u", "USES GUID=00000002000000020000000200000002 PKG=Missing FLAGS=1 SIZE=5 GEN=1 FNAME=Missing.u", "WELCOME LEVEL=M01"});
	GlobalSystem = nullptr;
	UPackageMap* Map = Connection()->PackageMap;
	ASSERT_EQ(Map->List.Num, 3);
	EXPECT_EQ(Map->List[0].PackageFlags, 1u);
	EXPECT_EQ(Map->List[1].PackageFlags, 1u);
	EXPECT_EQ(Map->List[2].PackageFlags, 1u | FPackageInfo::PKG_Need);
	EXPECT_EQ(Pending->PackagesNeeded, 1);
	EXPECT_FALSE(NetDriverLink->IsReadyToJoin(Pending));
	auto* Download = Cast<UChannelDownload>(Connection()->Download);
	ASSERT_NE(Download, nullptr);
	EXPECT_EQ(Download->PackageIndex, 2);

	// Its arrival lets the join go on.
	Pending->FileReceived(Connection(), 2, "", 0);
	EXPECT_EQ(Pending->PackagesNeeded, 0);
	EXPECT_EQ(Map->List[2].PackageFlags, 1u);
	EXPECT_TRUE(NetDriverLink->IsReadyToJoin(Pending));
}

// A server that announces packages without end is dropped at the bound.
TEST_F(NetPendingLevelTest, EndlessPackageListsCloseTheConnection)
{
	Start();
	for (INT i = 0; i <= LoginLines::MaxAnnouncedPackages; i++)
		Pending->ReceivedText(Connection(), *FString::Printf("USES GUID=%032d PKG=P%d FLAGS=0 SIZE=1 GEN=1 FNAME=P%d.u", i + 1, i, i));
	EXPECT_EQ(Connection()->PackageMap->List.Num, LoginLines::MaxAnnouncedPackages);
	EXPECT_EQ(Connection()->State, USOCK_Closed);
	PendingFrame(Pending, 0.1f);
	EXPECT_FALSE(Pending->ErrorText.IsEmpty());
}

// "DLMGR" takes only a download class that is registered; a name that is
// not one is refused without loading anything.
TEST_F(NetPendingLevelTest, DownloadMethodsAreRegisteredClassesOnly)
{
	ULoginTestDownload::GetClassObject();
	Start();
	ServerSays(Pending, {"DLMGR CLASS=Engine.Level PARAMS=a", "DLMGR CLASS=Engine.Download", "DLMGR CLASS=NoSuchPackage.ChannelDownload", "DLMGR CLASS=../x.y", "DLMGR", "DLMGR CLASS=EngineTest.LoginTestDownload PARAMS=\"a b\" COMPRESSION=True"});
	ASSERT_EQ(Connection()->DownloadMethods.Num, 1);
	const FDownloadMethod& Method = Connection()->DownloadMethods[0];
	EXPECT_EQ(Method.Class, ULoginTestDownload::GetClassObject());
	EXPECT_EQ(std::string(*Method.Params), "a b");
	EXPECT_TRUE(Method.Compression);
	EXPECT_EQ(UObject::FindObjectByName(UPackage::GetClassObject(), nullptr, "NoSuchPackage"), nullptr);
}

// The server ends the login: a closed connection becomes the error text
// (a kick answered once), and the engine's tick ends the pending level.
TEST_F(NetPendingLevelTest, ClosedConnectionsEndTheLogin)
{
	const char* Ends[] = {"HOSTQUIT", "CHANGEMAP", "ServerKICKED"};
	for (const char* End : Ends)
	{
		TearDown();
		SetUp();
		Start();
		PendingFrame(Pending, 0.1f);
		TakeServerLines();
		ServerSays(Pending, {End, "ServerKICKED"});
		EXPECT_EQ(Connection()->State, USOCK_Closed) << End;
		EXPECT_EQ(std::string(*Pending->ErrorText), LocalizeError("ConnectionFailed", "Engine")) << End;
		if (std::string(End) == "ServerKICKED")
		{
			Link->ServerDriver->TickDispatch(0.f);
			Link->Deliver();
			EXPECT_EQ(TakeServerLines(), std::vector<std::string>{"ClientKICKED"});
		}
	}
	TearDown();
	SetUp();
	Start();
	ServerSays(Pending, {"FAILURE Server full", "FAILCODE FULL"});
	EXPECT_EQ(Engine->Progress, std::vector<std::string>{"Rejected By Server|Server full|10"});
}

TEST_F(NetPendingLevelTest, JoinIsSentOnce)
{
	Start();
	ServerSays(Pending, {"WELCOME LEVEL=M01_BEACH"});
	EXPECT_FALSE(Pending->LonePlay);
	ASSERT_TRUE(NetDriverLink->IsReadyToJoin(Pending));
	NetDriverLink->SendJoin(Pending);
	EXPECT_FALSE(NetDriverLink->IsReadyToJoin(Pending));
	PendingFrame(Pending, 0.1f);
	std::vector<std::string> Heard = TakeServerLines();
	ASSERT_FALSE(Heard.empty());
	EXPECT_EQ(Heard.back(), "JOIN");
}

// The map load's side of the join: the server's packages are found here by
// name and GUID (the map's parent is the first), and each whose generation
// here differs from the server's is told with "HAVE".
TEST_F(NetPendingLevelTest, MapLoadFindsThePackagesAndSaysTheirGenerations)
{
	UObject* EnginePackage = UObject::FindObjectByName(UPackage::GetClassObject(), nullptr, "Engine");
	ASSERT_NE(EnginePackage, nullptr);
	ULinkerLoad* Local = UObject::GetPackageLoader(EnginePackage, nullptr, LOAD_AllowMissing, nullptr, nullptr);
	ASSERT_NE(Local, nullptr);
	const INT Generations = Local->Summary.Generations.Num;
	Start();
	ServerSays(Pending, {"USES GUID=" + std::string(*Local->Summary.Guid.String()) + " PKG=Engine FLAGS=0 SIZE=1 GEN=" + std::to_string(Generations + 1) + " FNAME=Engine.u", "USES GUID=0000000100000002000000030000000F PKG=NotHere FLAGS=0 SIZE=1 GEN=1 FNAME=NotHere.u", "WELCOME LEVEL=M01_BEACH"});
	UPackageMap* Map = Connection()->PackageMap;
	ASSERT_EQ(Map->List.Num, 2);
	EXPECT_EQ(NetDriverLink->LinkPackageMapLoaders(Map), EnginePackage);
	EXPECT_EQ(Map->List[0].Linker, Local);
	EXPECT_EQ(Map->List[1].Linker, nullptr);
	TakeServerLines();
	NetDriverLink->SendPackageGenerations(Map, Connection());
	Link->ServerDriver->TickDispatch(0.f);
	Link->Deliver();
	// The server's newer generation of a package here counts as this
	// side's; the package this console lacks has none.
	EXPECT_EQ(TakeServerLines(), std::vector<std::string>{"HAVE GUID=0000000100000002000000030000000F GEN=0"});
	EXPECT_EQ(Map->List[0].LocalGeneration, Generations);
}
