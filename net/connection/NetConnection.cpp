#include "net/connection/NetConnection.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "core/object/Class.h"
#include "engine/pawn/Controllers.h"
#include "net/channel/ControlChannel.h"
#include "net/connection/ChildConnection.h"
#include "net/driver/NetDriver.h"
#include "net/package_map/PackageMapLevel.h"
#include "platform/ImageSection.h"

#include <cmath>

IMPLEMENT_CLASS(UNetConnection, "Engine", "NetConnection", CF_Transient | CF_Config)

ENGINE_IMAGE_DATA BYTE GNetPendingLevelActive = 0;

namespace
{
	// The slowest speed a connection runs at, and the speed of a player
	// class that names none.
	constexpr INT MinNetSpeed = 1800;
	constexpr INT UnsetNetSpeed = 2600;
	// A server shares this many bytes a second among its clients, at most
	// ServerClientRateCap each.
	constexpr INT ServerTotalRate = 16384;
	constexpr INT ServerClientRateCap = 5000;
	// A controller with this flag waits only ShortTimeout seconds for its
	// peer.
	constexpr DWORD ShortTimeoutFlag = 0x400;
	constexpr FLOAT ShortTimeout = 2.f;
}

// Construction.

void UNetConnection::InitConnection(UNetDriver* InDriver, const FURL& InURL)
{
	Driver = InDriver;
	State = USOCK_Invalid;
	URL = InURL;
	NegotiatedVersion = 2000;
	MaxPacketSize = 0;
	const FLOAT Now = DriverTime();
	LastHeardTime = LastSendTime = PrevTickTime = Now;
	// The wall clock from now: the first tick's frame is the time since
	// the connection was made.
	LastRealTime = RealClock();
	LastReplicationTime = 0.f;
	SendDebt = 0;
	LastBunchStart = LastBunchEnd = FBitMark();
	StatsStartTime = Now;
	StatsPeriod = 1.f;
	Ping = MeanLag = LagSum = 9999.f;
	LastInPacket = LastAckedPacket = -1;

	UPlayer* Defaults = (UPlayer*)UPlayer::GetClassObject()->GetDefaultObject();
	INT Speed = Defaults ? (URL.HasOption("LAN") ? Defaults->ConfiguredLanSpeed : Defaults->ConfiguredInternetSpeed) : 0;
	if (Speed == 0)
		Speed = UnsetNetSpeed;
	CurrentNetSpeed = Speed < MinNetSpeed ? MinNetSpeed : Speed;

	UPackageMapLevel* Map = (UPackageMapLevel*)UObject::ConstructObject(UPackageMapLevel::GetClassObject(), this, FName(), 0);
	if (Map)
		Map->Connection = this;
	PackageMap = Map;
	PackageListStage = 0;
}

void UNetConnection::InitOut()
{
	OutgoingPacket = FBitWriter(MaxPacketSize * 8);
}

FLOAT UNetConnection::DriverTime() const
{
	return Driver ? Driver->ElapsedTime : 0.f;
}

FLOAT UNetConnection::RealClock() const
{
	return Driver && Driver->FramesPaced() ? DriverTime() : GetSeconds();
}

bool UNetConnection::IsClientConnection() const
{
	return Driver && Driver->ServerConnection == this;
}

// Channels.

UChannel* UNetConnection::NewChannel(INT ChType, INT OpenedLocally, INT ChIndex)
{
	if (!IsKnownChannelType(ChType))
		return nullptr;
	if (ChIndex == INDEX_NONE)
	{
		for (INT i = ChType == CHANNEL_Control ? 0 : 1; i < MaxChannels; i++)
			if (!ChannelTable[i])
			{
				ChIndex = i;
				break;
			}
		if (ChIndex == INDEX_NONE)
			return nullptr;
	}
	if (ChIndex < 0 || ChIndex >= MaxChannels || ChannelTable[ChIndex])
		return nullptr;
	UChannel* Channel = (UChannel*)UObject::ConstructObject(ChannelClassTable[ChType], UObject::GetTransientPackage(), FName(), 0);
	if (!Channel)
		return nullptr;
	Channel->ChannelType = ChType;
	Channel->Init(this, ChIndex, OpenedLocally);
	ChannelTable[ChIndex] = Channel;
	OpenChannelList.AddItem(Channel);
	return Channel;
}

void UNetConnection::RefusePeer(const TCHAR* Reason)
{
	if (State == USOCK_Closed)
		return;
	GlobalWarn->Logf("Closing the connection to %s: %s", *LowLevelGetRemoteAddress(), Reason);
	State = USOCK_Closed;
}

INT UNetConnection::PeerOpenedChannels() const
{
	INT Count = 0;
	for (INT i = 0; i < OpenChannelList.Num; i++)
		if (OpenChannelList[i] && !OpenChannelList[i]->OpenedHere)
			Count++;
	return Count;
}

void UNetConnection::PacketLost(INT PacketId)
{
	for (INT i = OpenChannelList.Num - 1; i >= 0; i--)
	{
		if (i >= OpenChannelList.Num)
			continue;
		UChannel* Channel = OpenChannelList[i];
		Channel->ReceivedNak(PacketId);
		if (Channel->OpenPacket == PacketId)
			Channel->ReceivedAcks();
	}
}

// The player's side.

void UNetConnection::Serialize(FArchive& Ar)
{
	UPlayer::Serialize(Ar);
	Ar.SerializeObjectRef((UObject*&)PackageMap);
	for (INT i = 0; i < MaxChannels; i++)
		Ar.SerializeObjectRef((UObject*&)ChannelTable[i]);
	Ar.SerializeObjectRef(Download);
	for (INT i = 0; i < Children.Num; i++)
		Ar.SerializeObjectRef((UObject*&)Children[i]);
}

void UNetConnection::Serialize(const TCHAR* Text, EName Event)
{
	UChannel* Control = ChannelTable[0];
	if (Control && !Control->Closing && Control->ChannelType == CHANNEL_Control)
		((UControlChannel*)Control)->Serialize(Text, Event);
}

UBOOL UNetConnection::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	const TCHAR* Str = Cmd;
	if (ParseCommandWord(Str, "GETPING"))
	{
		const FLOAT Millis = Ping * 1000.f;
		INT Shown = Millis >= 2147483520.f ? MAXINT : (INT)Millis;
		Ar.Logf(" %i", Shown < 5 ? 5 : Shown);
		return 1;
	}
	Str = Cmd;
	if (ParseCommandWord(Str, "GETLOSS"))
	{
		Ar.Logf(" %i", (INT)InLossPercent);
		return 1;
	}
	return UPlayer::Exec(Cmd, Ar);
}

// The tick.

void UNetConnection::CloseStatisticsPeriod(FLOAT Elapsed)
{
	InPacketsPerSec = InPacketCount / Elapsed;
	OutPacketsPerSec = OutPacketCount / Elapsed;
	OutLossPercent = OutLossCount * 100.f / (OutPacketsPerSec > 1.f ? OutPacketsPerSec : 1.f);
	const FLOAT InTotal = InPacketsPerSec + InLossCount;
	InLossPercent = InLossCount * 100.f / (InTotal > 1.f ? InTotal : 1.f);
	if (LagSamples)
		MeanLag = LagSum / LagSamples;
	Ping = MeanLag;

	// The bad-connection indicator of the player's replication info: a
	// script class that declares it (bBadConnection) gets it.
	if (Actor && Actor->PlayerReplicationInfo)
	{
		UObject* Info = Actor->PlayerReplicationInfo;
		const FLOAT Loss = (InLossPercent > OutLossPercent ? InLossPercent : OutLossPercent) * 0.01f;
		bool Bad;
		if (!bSelfAcknowledged && (Ping + 1.2f * Loss > 0.8f || CurrentNetSpeed * (1.f - Loss) < 2000.f) &&
			ActorChannelMap.Find((AActor*)Actor))
			Bad = true;
		else
			Bad = InPacketsPerSec < 2.f;
		if (UBoolProperty* Flag = FindField<UBoolProperty>(Info->Class, "bBadConnection"))
		{
			DWORD& Word = *(DWORD*)((BYTE*)Info + Flag->Offset);
			Word = Bad ? (Word | Flag->ValueBit) : (Word & ~Flag->ValueBit);
		}
	}

	LagSum = 0.f;
	InPacketCount = OutPacketCount = 0;
	InLossCount = OutLossCount = 0;
	LagSamples = 0;
	StatsStartTime = DriverTime();
}

void UNetConnection::MeterSendRate()
{
	const FLOAT Now = DriverTime();
	const FLOAT DeltaTime = Now - PrevTickTime;
	PrevTickTime = Now;
	INT Allowance;
	if (IsClientConnection())
	{
		Allowance = CurrentNetSpeed;
	}
	else
	{
		const INT Clients = Driver && Driver->ClientConnections.Num > 0 ? Driver->ClientConnections.Num : 1;
		Allowance = ServerTotalRate / Clients;
		if (Allowance > ServerClientRateCap)
			Allowance = ServerClientRateCap;
	}
	// Unspent allowance carries over for at most two frames.
	const FLOAT Frame = Allowance * DeltaTime;
	SendDebt -= (INT)Frame;
	const FLOAT Credit = -(Frame * 2.f);
	if (SendDebt < Credit)
		SendDebt = (INT)Credit;
}

bool UNetConnection::CheckTimeout()
{
	if (!Driver)
		return false;
	FLOAT Limit = (State == USOCK_Pending || !Actor) ? Driver->InitialConnectTimeout : Driver->ConnectionTimeout;
	if (Actor && (Actor->PlayerControllerFlags & ShortTimeoutFlag))
		Limit = ShortTimeout;
	// The driver's clock takes at most a short step a frame, so it does not
	// see a console that was stopped (suspended, or held by its system)
	// between two ticks; the wall clock does. A console away for longer
	// than the limit has been given up by a peer that kept running, and
	// what waited in its socket meanwhile was sent before that: keeping
	// the connection would keep a ghost on this side. A demo's connection
	// has no peer to give it up.
	const bool Away = !bSelfAcknowledged && RealFrameTime > Limit;
	if (!Away && !(DriverTime() - LastHeardTime > Limit))
		return false;
	if (Driver->ServerConnection)
		GServerConnectionLost = 1;
	else
		GClientConnectionLost = 1;
	GNetTimedOut = 1;
	State = USOCK_Closed;
	return true;
}

void UNetConnection::Tick()
{
	const FLOAT Real = RealClock();
	RealFrameTime = Real - LastRealTime;
	LastRealTime = Real;

	if (bSelfAcknowledged)
	{
		LastHeardTime = DriverTime();
		for (INT i = OpenChannelList.Num - 1; i >= 0; i--)
		{
			if (i >= OpenChannelList.Num)
				continue;
			UChannel* Channel = OpenChannelList[i];
			for (FOutBunch* Out = Channel->OutQueue; Out; Out = Out->NextBunch)
				Out->bAcked = 1;
			Channel->OpenAcknowledged = 1;
			Channel->ReceivedAcks();
		}
	}

	InPacketCount += FrameInPackets;
	OutPacketCount += FrameOutPackets;
	FrameInPackets = FrameOutPackets = 0;

	const FLOAT Elapsed = DriverTime() - StatsStartTime;
	if (Elapsed > StatsPeriod)
		CloseStatisticsPeriod(Elapsed);

	MeterSendRate();

	if (!CheckTimeout())
	{
		for (INT i = OpenChannelList.Num - 1; i >= 0; i--)
			if (i < OpenChannelList.Num)
				OpenChannelList[i]->Tick();
		// The control channel existed and is gone.
		if (!ChannelTable[0] && (OutSequence[0] != 0 || InSequence[0] != 0) && State != USOCK_Closed)
		{
			State = USOCK_Closed;
			if (IsClientConnection())
				GNetTimedOut = 1;
		}
	}

	// A client whose connection failed stops sending: its keep-alives
	// and acknowledgements would keep the server's side of a connection
	// it has given up (the flush drops what was written).
	if (State == USOCK_Closed && IsClientConnection())
	{
		FlushNet();
		return;
	}
	RepeatAcks();
	if (bFlushThisFrame || (Driver && DriverTime() - LastSendTime > Driver->KeepAliveTime))
		FlushNet();
}

INT UNetConnection::IsNetReady(UBOOL Saturate)
{
	const INT Pending = OutgoingPacket.GetNumBytes();
	if (Saturate)
		SendDebt = -Pending;
	return SendDebt + Pending <= 0 ? 1 : 0;
}

// Destruction.

void UNetConnection::Destroy()
{
	for (INT i = 0; i < Children.Num; i++)
		if (Children[i] && !(Children[i]->Flags & OF_Unreached))
			UObject::DeleteObject(Children[i]);
	Children.Empty();
	if (Driver)
	{
		if (UChannel* Control = ChannelTable[0])
			Control->Close();
		FlushNet();
		if (Driver->ServerConnection == this)
			Driver->ServerConnection = nullptr;
		const INT Listed = Driver->ClientConnections.FindItem(this);
		if (Listed != INDEX_NONE)
			Driver->ClientConnections.Remove(Listed);
	}
	State = USOCK_Closed;
	for (INT i = OpenChannelList.Num - 1; i >= 0; i--)
	{
		if (i >= OpenChannelList.Num)
			continue;
		UChannel* Channel = OpenChannelList[i];
		// A channel the collector takes anyway is only destroyed; the
		// collector gives its memory back.
		if (Channel->Flags & OF_Unreached)
		{
			UObject::DestroyOnce(Channel);
			const INT Still = OpenChannelList.FindItem(Channel);
			if (Still != INDEX_NONE)
				OpenChannelList.Remove(Still);
		}
		else
		{
			UObject::DeleteObject(Channel);
		}
	}
	LastReliableBunch = nullptr;
	if (PackageMap && !(PackageMap->Flags & OF_Unreached))
		UObject::DeleteObject(PackageMap);
	PackageMap = nullptr;
	if (Download && !(Download->Flags & OF_Unreached))
		UObject::DeleteObject(Download);
	Download = nullptr;
	UPlayer::Destroy();
}

bool UNetConnection::StartDownload(INT PackageIndex)
{
	// A connection that is going (its channels are being destroyed, and
	// with them a download) starts nothing more.
	if (State == USOCK_Closed)
		return false;
	if (DownloadMethods.Num == 0)
	{
		FDownloadMethod Method;
		Method.Class = UChannelDownload::GetClassObject();
		Method.ClassName = "Engine.UChannelDownload";
		DownloadMethods.AddItem(Method);
	}
	if (Download)
	{
		UObject* Previous = Download;
		Download = nullptr;
		UObject::DeleteObject(Previous);
	}
	const FDownloadMethod Method = DownloadMethods[0];
	UDownload* New = Method.Class ? Cast<UDownload>(UObject::ConstructObject(Method.Class, UObject::GetTransientPackage(), FName(), 0)) : nullptr;
	if (!New)
		return false;
	Download = New;
	New->ReceiveFile(this, PackageIndex, *Method.Params, Method.Compression);
	// A download that ended at once (no channel to carry it) has reported
	// already and let go of the connection: nothing else deletes it.
	if (Download != New && !(New->IsA(UChannelDownload::GetClassObject()) && ((UChannelDownload*)New)->Ch))
		UObject::DeleteObject(New);
	return true;
}
