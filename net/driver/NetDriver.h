#pragma once
#include "core/config/URL.h"
#include "core/object/CoreClasses.h"

class UNetConnection;
class FLevelNetNotify;
class AActor;
class UProperty;

// The base of every network transport: the connections of one network
// game (a client's one connection to its server, or a server's one per
// client), the network clock, the per-frame dispatch and flush, and the
// network settings from the ini. The transport (ad hoc, demo, a test's)
// owns the socket and hands received datagrams to the connections between
// the dispatch and the flush; the base has no socket.
class UNetDriver : public USubsystem
{
	DECLARE_CLASS(UNetDriver, USubsystem, UObject)
public:
	TArray<UNetConnection*> ClientConnections;
	UNetConnection* ServerConnection = nullptr;
	// Who is told about connections, channels and text (the listening
	// level, the pending level); set by InitConnect and InitListen.
	FLevelNetNotify* Notify = nullptr;
	UPackageMap* MasterMap = nullptr;
	FLOAT ElapsedTime = 0.f;
	FLOAT ConnectionTimeout = 0.f;
	FLOAT InitialConnectTimeout = 0.f;
	FLOAT KeepAliveTime = 0.f;
	FLOAT RelevantTimeout = 0.f;
	FLOAT SpawnPrioritySeconds = 0.f;
	FLOAT ServerTravelPause = 0.f;
	INT MaxClientRate = 0;
	INT MaxInternetClientRate = 0;
	INT NetServerMaxTickRate = 0;
	INT LanServerMaxTickRate = 0;
	DWORD AllowDownloads = 0;
	INT bProfileStats = 0;
	UProperty* RoleProperty = nullptr;
	UProperty* RemoteRoleProperty = nullptr;
	INT SendClock = 0;
	INT ReceiveClock = 0;
	INT MaxDownloadSize = 0;
	TArray<FString> DownloadManagers;

	// The rates written into the class defaults before the ini is read.
	static constexpr INT DefaultMaxClientRate = 10000;
	static constexpr INT DefaultMaxInternetClientRate = 7000;

	// Construction of an object of the class: the role properties, an
	// empty master map, the "profilestats" switch.
	UNetDriver();
	static void StaticConstructor(UObject* Defaults);
	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	void Tick(FLOAT DeltaSeconds) override { (void)DeltaSeconds; }
	// "SOCKETS": the connections and their channels.
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;

	// The transport's operations: close the socket, this machine's address.
	virtual void LowLevelDestroy() {}
	virtual FString GetNetworkNumber() { return FString(); }
	virtual void LowLevelTransportHook() {}
	// Keep Notify; the transports then open their socket and connections.
	// 0 makes the caller give the driver up.
	virtual UBOOL InitConnect(FLevelNetNotify* InNotify, const FURL& ConnectURL, FString& Error);
	virtual UBOOL InitListen(FLevelNetNotify* InNotify, FURL& ListenURL, FString& Error);
	// Ticks every connection, which sends its packet.
	virtual void TickFlush();
	// Advances the clock and (on a server) deletes the closed client
	// connections, last to first; the transport then hands out what it
	// received.
	virtual void TickDispatch(FLOAT DeltaSeconds);
	// The actor's channel on each client connection closes.
	virtual void NotifyActorDestroyed(AActor* Actor);
	virtual UBOOL IsDemoDriver() { return 0; }
	// The driver's frames are paced by a peer's (a lockstep run): its
	// connections then take their real time from the network clock.
	virtual bool FramesPaced() { return false; }
	// The game ends right after this frame's quit notices.
	virtual void NotifyGameEnds() {}
	// A split-screen child of Parent (in Parent's state, with its map and
	// host), listed in its Children.
	virtual UNetConnection* CreateChildConnection(UNetConnection* Parent);
	virtual void LowLevelTransportHookB() {}

	// Whether this is a client's driver (it has a server connection).
	bool IsClient() const { return ServerConnection != nullptr; }
};
