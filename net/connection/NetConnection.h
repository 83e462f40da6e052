#pragma once
#include "core/config/URL.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Player.h"
#include "net/channel/Channel.h"
#include "net/connection/Bunch.h"
#include "net/download/Download.h"

class UNetDriver;
class AActor;
class UChildConnection;

// Connection states.
enum EConnectionState
{
	USOCK_Invalid = 0,
	USOCK_Closed = 1,
	USOCK_Pending = 2,
	USOCK_Open = 3,
};

// A login in progress on this machine (the pending level) keeps it set:
// only control bunches open channels then. The connection tick's timeout
// flags for the level live with the level info (engine/actor/InfoActors.h).
extern BYTE GNetPendingLevelActive;

// One link to one peer: the server's to each client, or a client's to its
// server. It owns the channel table, builds and takes apart the datagrams,
// keeps the acknowledgement bookkeeping behind reliable delivery, meters
// the bytes it sends, notices a silent peer and keeps statistics. As a
// player it can own a player controller and takes console commands; as an
// output device it sends each text line to the peer over the control
// channel.
//
// The wire is the transport's: a subclass (the ad hoc connection, the demo
// recorder's, a test's) sends the datagrams, describes the peer, sets
// State, MaxPacketSize and DatagramOverhead and calls InitOut. The base
// sends nothing.
class UNetConnection : public UPlayer
{
	DECLARE_CLASS(UNetConnection, UPlayer, UObject)
public:
	static constexpr INT LagTableSize = 256;
	// Largest packet number on the wire (14 bits), reliable sequence (10
	// bits).
	static constexpr INT MaxPacketNumber = 16384;
	static constexpr INT MaxSequence = 1024;
	// Bits of a bunch header beyond the payload that a packet must keep
	// room for.
	static constexpr INT MaxBunchHeaderBits = 97;
	// Capacity the acknowledgement lists keep after each use.
	static constexpr INT AckListSlack = 32;
	// What a peer can make a connection hold. On a server, the channels a
	// client opens (its control channel and a download's file channel are
	// all a console needs); on either side, the reliable bunches that wait
	// for their turn, in bytes. A peer past either loses its connection.
	static constexpr INT MaxPeerChannels = 8;
	static constexpr INT MaxQueuedInBytes = 64 * 1024;

	UNetDriver* Driver = nullptr;
	INT State = USOCK_Invalid;
	FURL URL;
	UPackageMap* PackageMap = nullptr;
	INT PackagesAnnounced = 0;
	INT PackageListStage = 0;
	INT MaxPacketSize = 0;
	INT DatagramOverhead = 0;
	INT bSelfAcknowledged = 0;
	INT Challenge = 0;
	INT NegotiatedVersion = 2000;
	INT UserFlags = 0;
	FString RequestURL;
	FLOAT LastHeardTime = 0.f;
	FLOAT LastSendTime = 0.f;
	FLOAT PrevTickTime = 0.f;
	FLOAT LastReplicationTime = 0.f;
	INT SendDebt = 0;
	INT ReplicationFrame = 0;
	INT LoggedIn = 0;
	FBitMark LastBunchStart;
	FBitMark LastBunchEnd;
	INT bMergeAllowed = 0;
	INT bFlushThisFrame = 0;
	FOutBunch* LastReliableBunch = nullptr;
	FOutBunch LastSentBunch;
	FLOAT StatsStartTime = 0.f;
	FLOAT StatsPeriod = 1.f;
	FLOAT InPacketsPerSec = 0.f;
	FLOAT OutPacketsPerSec = 0.f;
	FLOAT InLossPercent = 0.f;
	FLOAT OutLossPercent = 0.f;
	FLOAT Ping = 9999.f;
	FLOAT MeanLag = 9999.f;
	FLOAT LagSum = 9999.f;
	INT InLossCount = 0;
	INT OutLossCount = 0;
	INT InPacketCount = 0;
	INT OutPacketCount = 0;
	INT LagSamples = 0;
	FLOAT LastRealTime = 0.f;
	FLOAT RealFrameTime = 0.f;
	INT FrameInPackets = 0;
	INT FrameOutPackets = 0;
	FBitWriter OutgoingPacket;
	FLOAT OutLagTime[LagTableSize] = {};
	INT OutLagPacket[LagTableSize] = {};
	INT LastInPacket = -1;
	INT NextOutPacket = 0;
	INT LastAckedPacket = -1;
	UChannel* ChannelTable[MaxChannels] = {};
	INT OutSequence[MaxChannels] = {};
	INT InSequence[MaxChannels] = {};
	TArray<INT> AcksSentOnce;
	TArray<INT> AcksToRepeat;
	TArray<UChannel*> OpenChannelList;
	TArray<AActor*> OneShotActorsSent;
	TMap<AActor*, UChannel*> ActorChannelMap;
	// The package download in progress (a UDownload), and the download
	// methods the server offered, tried in order.
	UObject* Download = nullptr;
	TArray<FDownloadMethod> DownloadMethods;
	// Bunches written (a statistic; a merge takes one back).
	INT OutBunches = 0;
	// The split-screen players riding on this connection; deleted with it.
	TArray<UChildConnection*> Children;
	// Bytes held by the early reliable bunches of this connection's
	// channels (their InQueues).
	INT QueuedInBytes = 0;
	// On a server: the gamepad of the client's player this connection
	// carries (the first player's 0; a split-screen child's from its
	// "JOINSPLIT").
	INT SplitGamepad = 0;

	// The object system's construction (a child connection's).
	UNetConnection() {}
	// What a transport runs on the connection it made: the driver's clock,
	// the player class's speed for the URL (a "LAN" option takes the LAN
	// speed; none gives 2600, the least is 1800) and a level package map.
	// The transport then sets State, MaxPacketSize and DatagramOverhead and
	// calls InitOut.
	void InitConnection(UNetDriver* InDriver, const FURL& InURL);

	void Destroy() override;
	void Serialize(FArchive& Ar) override;
	// Each text line to the peer through the control channel; dropped
	// without one (or while it closes).
	void Serialize(const TCHAR* Text, EName Event) override;
	// "GETPING" and "GETLOSS"; anything else goes to the player.
	UBOOL Exec(const TCHAR* Cmd, FOutputDevice& Ar) override;
	void UpdateInput(FLOAT DeltaSeconds) override { (void)DeltaSeconds; }

	// The transport's operations: the peer's address as text, a hook, its
	// port, a description of the link and the sending of one datagram.
	virtual FString LowLevelGetRemoteAddress() { return FString(); }
	virtual INT LowLevelTransportHook() { return 0; }
	virtual INT GetRemotePort() { return 0; }
	virtual FString LowLevelDescribe() { return FString(); }
	virtual void LowLevelSend(void* Data, INT Count)
	{
		(void)Data;
		(void)Count;
	}
	// A fresh outgoing packet of MaxPacketSize bytes.
	virtual void InitOut();
	virtual void AssertValid() {}
	// Acknowledges a received packet (twice: now, and after the next
	// flush); nothing on a self-acknowledging connection.
	virtual void SendAck(INT AckPacketId, UBOOL FirstTime = 1);
	// Ends the outgoing packet and sends it (or a keep-alive when due).
	virtual void FlushNet();
	// Once per frame after the driver's dispatch.
	virtual void Tick();
	// Whether there is room in the send allowance for more optional data.
	virtual INT IsNetReady(UBOOL Saturate);
	// Binds the controller the server made for this console's first player
	// to viewport 0 of the engine's client, which the command line may
	// split further ("VP1=" to "VP3="), and loads the player's profile
	// (net/connection/ClientPlayer.cpp).
	virtual void HandleClientPlayer(UObject* Controller);
	// The profile the command line names ("PROF<gamepad>=") for the player
	// on Viewport, loaded and handed to the controller's UpdatePlayer.
	void LoadPlayerProfile(UObject* Viewport);

	// Starts receiving package entry PackageIndex with the first download
	// method (a channel download when the server offered none), after
	// deleting the previous download; false when no download object could
	// be made or the connection is closed.
	bool StartDownload(INT PackageIndex);

	// Closes the connection of a peer that went past what it may make this
	// machine hold, with the peer and the reason in the warning log.
	void RefusePeer(const TCHAR* Reason);

	// The channel of a type at a free index (Index -1: the lowest, from 0
	// for the control channel and from 1 for the others); null when the
	// type is unknown or no index is free.
	UChannel* NewChannel(INT ChType, INT OpenedLocally, INT ChIndex = INDEX_NONE);
	// Every open channel hears that the packet was lost.
	void PacketLost(INT PacketId);

	// Packets: room for SizeBits (flushing first when the packet cannot
	// take them); a full packet goes at once; acknowledgements to repeat;
	// a bunch written into the packet (its packet number); a received
	// datagram and the packet inside it.
	INT ReserveBits(INT SizeBits);
	void FlushIfFull();
	void RepeatAcks();
	INT WriteBunch(FOutBunch* Bunch, INT bAllowMerge);
	void ProcessDatagram(const BYTE* Data, INT Count);
	void ProcessPacket(FBitReader& Reader);
	// Whether a datagram from a peer that has no connection yet begins the
	// protocol: a whole packet whose first bunch opens the control channel
	// at index 0 (acknowledgements before it are passed over). Anything
	// else (an empty or cut datagram, another channel first) is no login.
	// Takes nothing from the heap.
	static bool OpensControlChannel(const BYTE* Data, INT Count, INT MaxPacketSize);

	// The driver's clock.
	FLOAT DriverTime() const;
	// The clock of LastRealTime and RealFrameTime: the wall clock, or the
	// driver's clock where the driver's frames are paced by a peer's (the
	// time a frame waited for the peer is no time the game saw).
	FLOAT RealClock() const;
	// Whether this is a client's connection (its driver's server
	// connection).
	bool IsClientConnection() const;
	// On a server: the client has not been welcomed yet (no accepted login,
	// or its package list still going out).
	bool AwaitsWelcome() const { return !LoggedIn || PackageListStage != 0; }

private:
	void ReceivedAck(INT AckPacketId);
	// One bunch item of a packet; false ends the packet.
	bool ReceiveBunchItem(FBitReader& Reader, INT PacketId);
	// The open channels the peer opened.
	INT PeerOpenedChannels() const;
	void CloseStatisticsPeriod(FLOAT Elapsed);
	void MeterSendRate();
	// Whether the peer has been silent too long (the flags and the state
	// are set then).
	bool CheckTimeout();
};
