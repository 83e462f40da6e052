/*
 * Builds the world that the listening level tests run in and plays the remote console for them.
 * StartWorld must come first: it redirects the global file managers and config cache, then saves a
 * level to a package and loads it back. Listen then gives the level the driver that Join and Frame
 * send to. Both number their datagrams from one counter, so the driver sees a rising sequence.
 * TearDown puts the globals back.
 */
#include "tests/net/level/ListeningLevelFixture.h"
#include "core/base/CoreGlobals.h"
#include "core/object/ObjectFlags.h"
#include "engine/actor/InfoActors.h"
#include "net/adhoc/IpDrvClasses.h"
#include "tests/net/NetTestHelpers.h"
#include "tests/support/ActorChannelWorld.h"
#include "tests/support/PackageFixture.h"

#include <chrono>
#include <thread>

std::string ListeningLevelTest::DefaultIni()
{
	return "[Engine.Engine]\nNetworkDevice=IpDrv.TcpNetDriver\n"
		   "[IpDrv.TcpNetDriver]\nMaxClientRate=15000\nMaxInternetClientRate=10000\nConnectionTimeout=60.0\n"
		   "InitialConnectTimeout=120.0\nKeepAliveTime=0.2\nRelevantTimeout=2.0\nSpawnPrioritySeconds=1.0\n";
}

void ListeningLevelTest::StartWorld(const char* Instance, const std::string& Ini)
{
	ProbeClass = StartNetProbeWorld();
	ASSERT_NE(ProbeClass, nullptr);
	PackageFiles().SetFile("listen.ini", Ini);
	PackageFiles().SetFile("listenuser.ini", "");
	PackageFiles().SetFile("IpDrv", EmptyPackageFile());
	Cache = std::make_unique<FConfigCacheIni>();
	// TearDown restores these whenever Cache is set, so nothing may return between making Cache
	// and saving them.
	SavedPlatform = PlatformFileManager;
	SavedGlobal = GlobalFileManager;
	SavedCache = GlobalConfigCache;
	PlatformFileManager = GlobalFileManager = &PackageFiles();
	Cache->Init("listen.ini", "listenuser.ini", 0);
	GlobalConfigCache = Cache.get();
	RegisterIpDrvClasses();

	// The map goes through its package file, as a map the engine loads.
	ULevel* Made = MakeNetLevel("ListenMapSource", ALevelInfo::NM_Standalone);
	Made->Flags |= OF_Importable;
	ASSERT_FALSE(SavePackageToFile(Made->GetOuter(), "ListenMap", Made).empty());
	UObject::BeginLoad();
	UObject* Package = UObject::LoadPackage(nullptr, "ListenMap", 0);
	UObject::EndLoad();
	ASSERT_NE(Package, nullptr);
	Level = (ULevel*)UObject::FindObjectByName(ULevel::GetClassObject(), Package, "Level", 0);
	ASSERT_NE(Level, nullptr);
	// Listen refuses a level that was not read from a package, so the loader has to be there.
	ASSERT_NE(Level->Loader, nullptr);
	ASSERT_NE(Level->GetLevelInfo(), nullptr);
	Level->Engine = Package;
	// The port the ini's URL defaults give a travel URL.
	Level->URL.Port = 7777;
	Level->GetLevelInfo()->LevelFlags |= ALevelInfo::bBegunPlay;

	Adhoc = std::make_unique<FAdhocInstance>(Instance, Instance, false);
	ASSERT_TRUE(Adhoc->Connected());
}

void ListeningLevelTest::TearDown()
{
	// The driver goes while its ad hoc session still exists, and Cache goes last, after the global
	// pointer to it has been replaced. Level is null if StartWorld failed early.
	if (Level && Level->NetDriver)
	{
		UObject::DeleteObject(Level->NetDriver);
		Level->NetDriver = nullptr;
	}
	Adhoc.reset();
	if (Cache)
	{
		GlobalConfigCache = SavedCache;
		PlatformFileManager = SavedPlatform;
		GlobalFileManager = SavedGlobal;
	}
	StopNetProbeWorld();
	Cache.reset();
}

bool ListeningLevelTest::Listen(FString& Error)
{
	return Level->Listen(Error) != 0;
}

UNetConnection* ListeningLevelTest::Join(FAdhocProbe& Probe)
{
	UTcpNetDriver* D = Driver();
	if (!D)
		return nullptr;
	// The old count is also the new connection's index: with one client already joined, Before is
	// 1 and the new one is ClientConnections[1].
	const INT Before = D->ClientConnections.Num;
	// A console's first datagram opens the control channel.
	Probe.Send(WireDatagram(NextPacket++, {WireLines(0, 1, {}, 1)}), D->LocalAddress);
	// The datagram may take a moment over loopback.
	for (INT Wait = 0; Wait < 200 && D->ClientConnections.Num == Before; Wait++)
	{
		D->TickDispatch(0.f);
		if (D->ClientConnections.Num == Before)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	if (D->ClientConnections.Num != Before + 1)
		return nullptr;
	UNetConnection* Connection = D->ClientConnections[Before];
	ShareNetProbePackages(Connection->PackageMap);
	APlayerController* Player = (APlayerController*)Level->SpawnActor(APlayerController::GetClassObject(), FName(), FVector(0.f, 0.f, 0.f),
		FRotator(), nullptr, 1);
	if (!Player)
		return nullptr;
	// Player and connection must point at each other. No login exchange runs here, so the
	// logged-in state is set by hand.
	Player->Player = Connection;
	Connection->Actor = Player;
	Connection->LoggedIn = 1;
	Connection->PackageListStage = 0;
	return Connection;
}

void ListeningLevelTest::Frame(FAdhocProbe& Probe, FLOAT Seconds)
{
	// An empty datagram is enough to count as being heard from; a connection silent for too long
	// gets no replication pass.
	Probe.Send(WireDatagram(NextPacket++, {}), Driver()->LocalAddress);
	Level->Tick(1, Seconds);
}

AActor* ListeningLevelTest::SpawnProbe(const FVector& Location)
{
	return Level->SpawnActor(ProbeClass, FName(), Location, FRotator(), nullptr, 1);
}
