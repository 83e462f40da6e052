/*
 * Drives a pair of connected drivers through FTestNetLink and checks what they do with
 * connections, channels and settings. Most tests build their own link, act on one end, then step,
 * tick or deliver before looking at the other end or at the driver's lists. The settings test uses
 * no link: it replaces the global file manager and config cache, registers the classes again and
 * reads their defaults. The last test reaches the same drivers only through the NetDriverLink
 * interface.
 */
#include "core/config/ConfigCache.h"
#include "devkit/files/MemoryFileManager.h"
#include "engine/game_engine/EngineClasses.h"
#include "engine/level/NetDriverLink.h"
#include "net/NetClasses.h"

#include <memory>
#include "tests/net/NetTestHelpers.h"

namespace
{
	class NetDriverTest : public NetTest
	{};
}

// Two connections over a link that loses 30 % of the datagrams, doubles
// some and swaps others deliver every control line exactly once and in
// order, from a sender that writes while its channel is ready.
TEST_F(NetDriverTest, LinesCrossALossyLinkOnceAndInOrder)
{
	FTestNetLink Link(31);
	Link.LossRate = 0.3;
	Link.DuplicateRate = 0.1;
	Link.ReorderRate = 0.2;
	UControlChannel* Control = Link.ClientControl();
	constexpr INT Total = 1000;
	INT Next = 0;
	// The frame limit ends the loop after 1000 simulated seconds, so a stalled link fails the
	// count check below instead of hanging the run.
	for (INT Frame = 0; Frame < 20000 && (INT)Link.ServerNotify.Lines.size() < Total; Frame++)
	{
		// Next advances only when a line is really written, so a channel that is not ready delays
		// a number but never leaves a gap in the sequence.
		while (Next < Total && Control->IsNetReady(0))
			Control->Serialize(*FString::Printf("LINE %d", Next++), NAME_Log);
		Link.Step(0.05f);
	}
	ASSERT_EQ(Link.ServerNotify.Lines.size(), (size_t)Total);
	for (INT i = 0; i < Total; i++)
		ASSERT_EQ(Link.ServerNotify.Lines[i], "LINE " + std::to_string(i));
	EXPECT_EQ(Link.Client->State, USOCK_Open);
	EXPECT_EQ(Link.Server->State, USOCK_Open);
	// Guards the test itself: without a counted loss, the lines would have crossed an ordinary
	// link and proved nothing about recovery.
	EXPECT_GT(Link.Server->InLossCount + Link.Client->OutLossCount, 0);
}

TEST_F(NetDriverTest, DispatchDeletesClosedClientsLastToFirst)
{
	FTestNetLink Link(32);
	UNetDriver* D = Link.ServerDriver;
	// Registers a further open connection with the server's driver by hand. The link's own server
	// end is already entry 0, so the two added here become entries 1 and 2.
	auto Add = [&]() {
		auto* C = (UTestNetConnection*)UObject::ConstructObject(UTestNetConnection::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		C->InitConnection(D, FURL(nullptr));
		C->State = USOCK_Open;
		D->ClientConnections.AddItem(C);
		return C;
	};
	UNetConnection* First = Link.Server;
	UNetConnection* Middle = Add();
	UNetConnection* Last = Add();
	Middle->State = USOCK_Closed;
	D->TickDispatch(0.1f);
	// Removing the middle entry closes the gap without changing the order, so Last moves from
	// index 2 to index 1.
	ASSERT_EQ(D->ClientConnections.Num, 2);
	EXPECT_EQ(D->ClientConnections[0], First);
	EXPECT_EQ(D->ClientConnections[1], Last);
	EXPECT_FLOAT_EQ(D->ElapsedTime, 0.1f);
	// A client's driver keeps its closed server connection for its owner.
	Link.Client->State = USOCK_Closed;
	Link.ClientDriver->TickDispatch(0.1f);
	EXPECT_EQ(Link.ClientDriver->ServerConnection, Link.Client);
}

TEST_F(NetDriverTest, SocketsListsConnectionsAndChannels)
{
	FTestNetLink Link(33);
	UNetConnection* C = Link.Client;
	ASSERT_NE(C->NewChannel(CHANNEL_Control, 1, 3), nullptr);
	ASSERT_NE(C->NewChannel(CHANNEL_Control, 1, 4), nullptr);
	FCollectingDevice Out;
	EXPECT_TRUE(Link.ClientDriver->Exec("SOCKETS", Out));
	// One heading, one connection and three channels: the control channel at index 0, which the
	// link opened, and the two added at 3 and 4.
	EXPECT_EQ(Out.Lines, 5);
	EXPECT_STREQ(*Out.Text, "Connections:\n"
							"   Server client end\n"
							"      Channel 0: Text State=open\n"
							"      Channel 3: Text State=open\n"
							"      Channel 4: Text State=open\n");
	// The word differs from the command in its last letter only, so matching a shorter prefix
	// would fail here. An unknown command must return false and write nothing, which leaves it
	// free for another handler.
	FCollectingDevice None;
	EXPECT_FALSE(Link.ClientDriver->Exec("SOCKETZ", None));
	EXPECT_EQ(None.Lines, 0);
}

// An actor's channel closes on every client connection when it goes; an
// actor without one changes nothing.
TEST_F(NetDriverTest, DestroyedActorsCloseTheirChannels)
{
	FTestNetLink Link(34);
	UNetConnection* S = Link.Server;
	UChannel* Channel = S->NewChannel(CHANNEL_Control, 1, 7);
	auto* Actor = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), UObject::GetTransientPackage(), FName("Gone"), 0);
	auto* Other = (AActor*)UObject::ConstructObject(AActor::GetClassObject(), UObject::GetTransientPackage(), FName("Stays"), 0);
	// The map entry is what ties an actor to its channel, so it is set by hand and a control
	// channel can stand in for an actor's own.
	S->ActorChannelMap.Set(Actor, Channel);
	Link.ServerDriver->NotifyActorDestroyed(Other);
	EXPECT_FALSE(Channel->Closing);
	Link.ServerDriver->NotifyActorDestroyed(Actor);
	EXPECT_TRUE(Channel->Closing);
}

// The driver's settings: the two rates are class defaults the ini may
// override; every other key is 0 without the ini.
TEST_F(NetDriverTest, SettingsComeFromTheIniOverTwoDefaults)
{
	// Read while the fixture's setup is still in force, before the ini below exists, to fix the
	// values that the file is later seen to override.
	UNetDriver* Defaults = (UNetDriver*)UNetDriver::GetClassObject()->GetDefaultObject();
	EXPECT_EQ(Defaults->MaxClientRate, 10000);
	EXPECT_EQ(Defaults->MaxInternetClientRate, 7000);
	EXPECT_EQ(Defaults->ConnectionTimeout, 0.f);

	// A fresh object system whose ini has the driver's section, made
	// before the classes register (the cache lives in the engine heap).
	StartPackageSystem();
	auto Files = std::make_unique<FMemoryFileManager>();
	Files->SetFile("pspgamenw.ini", "[Engine.NetDriver]\nMaxClientRate=8000\nConnectionTimeout=15.0\nKeepAliveTime=0.2\nAllowDownloads=True\n");
	auto Cache = std::make_unique<FConfigCacheIni>();
	FFileManager* SavedPlatform = PlatformFileManager;
	FFileManager* SavedGlobal = GlobalFileManager;
	FConfigCache* SavedCache = GlobalConfigCache;
	// The file manager has to be in place before Init, which reads the ini through it, and the
	// cache before the classes register, as that is when the defaults take their values from it.
	PlatformFileManager = GlobalFileManager = Files.get();
	Cache->Init("pspgamenw.ini", "pspuser.ini", 0);
	GlobalConfigCache = Cache.get();
	RegisterEngineClasses();
	RegisterNetClasses();
	UNetDriver* Configured = (UNetDriver*)UNetDriver::GetClassObject()->GetDefaultObject();
	EXPECT_EQ(Configured->MaxClientRate, 8000);
	// The ini has no line for this key, so the class default of 7000 stays while its neighbour
	// changes from 10000 to 8000.
	EXPECT_EQ(Configured->MaxInternetClientRate, 7000);
	EXPECT_FLOAT_EQ(Configured->ConnectionTimeout, 15.f);
	EXPECT_FLOAT_EQ(Configured->KeepAliveTime, 0.2f);
	// The setting is a flag in a word of bits, so only the lowest bit is compared.
	EXPECT_EQ(Configured->AllowDownloads & 1, 1u);
	// A driver made from the class starts with them, an empty master map
	// and no "profilestats".
	auto* D = (UNetDriver*)UObject::ConstructObject(UNetDriver::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	EXPECT_EQ(D->MaxClientRate, 8000);
	EXPECT_FLOAT_EQ(D->ConnectionTimeout, 15.f);
	ASSERT_NE(D->MasterMap, nullptr);
	EXPECT_EQ(D->MasterMap->List.Num, 0);
	EXPECT_EQ(D->bProfileStats, 0);
	UObject::DeleteObject(D);
	// The globals point at objects owned by this function, so they must be restored before Cache
	// and Files are destroyed at its end.
	GlobalConfigCache = SavedCache;
	PlatformFileManager = SavedPlatform;
	GlobalFileManager = SavedGlobal;
}

// Networking's link answers for its drivers and connections.
TEST_F(NetDriverTest, LinkAnswersForDriversAndConnections)
{
	FTestNetLink Link(35);
	EXPECT_TRUE(NetDriverLink->IsNetConnection(Link.Client));
	EXPECT_FALSE(NetDriverLink->IsNetConnection(Link.ClientDriver));
	EXPECT_TRUE(NetDriverLink->IsOpenConnection(Link.Client));
	EXPECT_TRUE(NetDriverLink->HasServerConnection(Link.ClientDriver));
	EXPECT_FALSE(NetDriverLink->HasServerConnection(Link.ServerDriver));
	EXPECT_TRUE(NetDriverLink->HasControlChannel(Link.Client));
	// Nothing has been delivered yet: the client opens its control channel with the link, while
	// the server end still has none.
	EXPECT_FALSE(NetDriverLink->HasControlChannel(Link.Server));
	EXPECT_EQ(NetDriverLink->GetConnectionState(Link.Server), USOCK_Open);
	EXPECT_EQ(NetDriverLink->GetMaxClientRate(Link.ServerDriver), 10000);
	EXPECT_EQ(NetDriverLink->GetConnectionPackageMap(Link.Client), Link.Client->PackageMap);
	EXPECT_EQ(NetDriverLink->GetMasterPackageMap(Link.ServerDriver), Link.ServerDriver->MasterMap);
	EXPECT_EQ(NetDriverLink->GetClientConnectionCount(Link.ServerDriver), 1);
	EXPECT_EQ(NetDriverLink->GetClientConnection(Link.ServerDriver, 0), Link.Server);
	// The only client is at index 0, so index 1 is just past the end and gives null.
	EXPECT_EQ(NetDriverLink->GetClientConnection(Link.ServerDriver, 1), nullptr);
	FString Address;
	NetDriverLink->GetRemoteAddress(Link.Client, Address);
	EXPECT_STREQ(*Address, "127.0.0.1");
	NetDriverLink->SendConnectionText(Link.Client, "HELLO");
	NetDriverLink->FlushConnection(Link.Client);
	// Sending and flushing only hand the text to the transport; this call carries it to the
	// server's notify object.
	Link.Deliver();
	EXPECT_EQ(Link.ServerNotify.Lines, std::vector<std::string>({"HELLO"}));
	// Closing comes last because the text above needs an open control channel.
	NetDriverLink->CloseControlChannel(Link.Client);
	EXPECT_TRUE(NetDriverLink->IsControlChannelClosing(Link.Client));
}
