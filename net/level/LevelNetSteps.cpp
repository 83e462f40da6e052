// The level's per-frame network steps, the dirty-channel marks, address
// texts and the ad hoc socket made again after a memory image.
#include "core/base/CoreGlobals.h"
#include "core/base/PlatformTime.h"
#include "core/containers/TextParse.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/GameEngine.h"
#include "engine/game_engine/MatchmakingSubsystem.h"
#include "engine/level/Level.h"
#include "net/adhoc/TcpNetDriver.h"
#include "net/adhoc/TcpipConnection.h"
#include "net/channel/ActorChannel.h"
#include "net/level/LevelNet.h"
#include "platform/AdhocNet.h"
#include "platform/ImageSection.h"

#include <algorithm>
#include <cstring>

namespace
{
	// A client connection asks for the statistics line with this bit of
	// its user flags.
	constexpr INT STATISTICS_FLAG = 1 << 1;

	// A null level and a level without a net driver both give null, so the steps below test only
	// the driver before they touch the level.
	UNetDriver* DriverOf(ULevelBase* Level) { return Level ? Cast<UNetDriver>(Level->NetDriver) : nullptr; }

	bool IsOpenWithPlayer(UNetConnection* Connection)
	{
		return Connection && Connection->Actor && Connection->State == USOCK_Open;
	}

	// The actor's flag is cleared once, after the walk over the connections; clearing it inside
	// the loop would change nothing here, but clearing it before a caller's test would lose the
	// change for every channel.
	void MarkChannels(UNetDriver* Driver, AActor* Actor)
	{
		for (INT i = Driver->ClientConnections.Num - 1; i >= 0; i--)
		{
			UNetConnection* Connection = Driver->ClientConnections[i];
			if (!IsOpenWithPlayer(Connection))
				continue;
			// Find gives null when the actor has no channel on this connection; nothing is marked
			// there.
			if (UChannel* const* Found = Connection->ActorChannelMap.Find(Actor))
				if (UActorChannel* Channel = Cast<UActorChannel>(*Found))
					Channel->ActorDirty = 1;
		}
		Actor->ActorFlags2 &= ~AActor::bNetDirty;
	}
}

void MarkDirtyActorChannels(ULevel* Level)
{
	UNetDriver* Driver = DriverOf(Level);
	if (!Driver)
		return;
	// Actor 0 is tested apart because the range of net actors may begin well after it. The loop
	// then starts at 1 or later, so it is not visited twice: with FirstNetActor 40, index 0 and
	// then 40 onwards are looked at.
	if (AActor* Info = Level->Actors.Num ? Level->Actors[0] : nullptr)
		if (Info->ActorFlags2 & AActor::bNetDirty)
			MarkChannels(Driver, Info);
	for (INT i = std::max(Level->FirstNetActor, 1); i < Level->Actors.Num; i++)
		if (AActor* Actor = Level->Actors[i])
			if (Actor->ActorFlags2 & AActor::bNetDirty)
				MarkChannels(Driver, Actor);
}

ENGINE_IMAGE_DATA BYTE GNetFailureReported = 0;
ENGINE_IMAGE_DATA INT GNetFailureReason = 0;
ENGINE_IMAGE_DATA BYTE GNetResumed = 0;
ENGINE_IMAGE_DATA BYTE bSkirmishStandby = 0;

// The causes are tried in order (resume, WLAN switch, lost link) and the first that holds sets
// GNetFailureReported, which keeps later frames from opening the page again.
void CheckConnectionFailures(ULevel* Level)
{
	constexpr INT CHECK_PERIOD = 8;
	// A resume outside a begun network game is not this check's to report
	// (the skirmish start page reports its own).
	const bool bNetGame = DriverOf(Level) && MenuManagerLink->IsNetworkGame();
	// Cleared ahead of the driver test, so a resume with no driver is dropped too; a mark left
	// standing would open the page as soon as a network game began.
	if (!bNetGame)
		GNetResumed = 0;
	if (!DriverOf(Level))
		return;
	// This stands before the test for an earlier report, so the menus' mark is set in the start
	// page as well, before the network game has begun.
	if (GNetTimedOut && EngineFrameCounter % CHECK_PERIOD == 0)
		MenuManagerLink->SetConnectionFailed();
	// The login's failure report shares the page's flag: it opens once.
	if (GNetFailureReported || GConnectionFailureShown || !bNetGame)
		return;
	if (GNetResumed)
	{
		GNetResumed = 0;
		bSkirmishStandby = 1;
		GNetFailureReported = 1;
		ShowConnectionFailurePage();
		return;
	}
	if (!PlatformWlanSwitchOn())
	{
		GNetFailureReported = 1;
		GNetFailureReason = NET_FAILURE_NetworkOff;
		ShowConnectionFailurePage();
		return;
	}
	// The resume and the switch are looked at each frame, the link only when the counter divides
	// by 8: on frame 16, not on 17.
	if (EngineFrameCounter % CHECK_PERIOD != 0)
		return;
	const AdhocSession& Session = AdhocSession::Get();
	const bool LinkLost = Session.IsInitialised() && Session.GetState() == ADHOC_STATE_Lost;
	// A timeout counts only together with a lost server connection, and the ad hoc state only
	// while nothing has timed out.
	if ((GNetTimedOut && GServerConnectionLost) || (!GNetTimedOut && LinkLost))
	{
		// The game had its connection: the page says it was lost, not
		// that it never opened.
		GNetFailureReported = 1;
		GNetFailureReason = NET_FAILURE_Lost;
		ShowConnectionFailurePage();
	}
}

void ClientNetStep(ULevel* Level)
{
	UNetDriver* Driver = DriverOf(Level);
	UNetConnection* Server = Driver ? Driver->ServerConnection : nullptr;
	// Any flagged failure keeps the client in its room here; only a plain close leaves it.
	if (!Server || Server->State != USOCK_Closed || GNetTimedOut || GServerConnectionLost || GClientConnectionLost)
		return;
	UGameEngine* Engine = Cast<UGameEngine>(Level->Engine);
	if (Engine && Engine->Matchmaking)
		Engine->Matchmaking->LeaveRoom();
}

void ServerNetStep(ULevel* Level)
{
	UNetDriver* Driver = DriverOf(Level);
	if (!Driver)
		return;
	// Marking comes before the passes, so a change made since the last step is on its channels
	// when they run.
	MarkDirtyActorChannels(Level);
	INT Replicated = 0;
	// The inner test covers a pass that shortens the list: if four connections become one during i
	// = 3, then 2 and 1 are skipped and 0 still gets its pass.
	for (INT i = Driver->ClientConnections.Num - 1; i >= 0; i--)
		if (i < Driver->ClientConnections.Num)
			Replicated += Level->ReplicateToConnection(Driver->ClientConnections[i], 0.f);
	if (Replicated == 0)
		return;
	for (INT i = 0; i < Driver->ClientConnections.Num; i++)
	{
		UNetConnection* Connection = Driver->ClientConnections[i];
		if (!IsOpenWithPlayer(Connection) || !(Connection->UserFlags & STATISTICS_FLAG))
			continue;
		// Cycles become seconds, then milliseconds: 0.0025 seconds of sending shows as "snd=2.5".
		const double Send = 1000.0 * (double)(SecondsPerCycle * (FLOAT)Driver->SendClock);
		const double Receive = 1000.0 * (double)(SecondsPerCycle * (FLOAT)Driver->ReceiveClock);
		// The event receives this block by address and size, so the fields must keep the order and
		// types of its parameters.
		struct
		{
			FString Message;
			FName Type;
		} Parms = {FString::Printf("snd=%02.1f recv=%02.1f", Send, Receive), FName()};
		CallEventWith((UObject*)Connection->Actor, FName("ClientMessage", FNAME_Add), &Parms, sizeof(Parms));
	}
}

FString FormatNetAddress(const BYTE Address[6], _WORD NetworkOrderPort, bool bWithPort)
{
	FString Text = FString::Printf("%02X.%02X.%02X.%02X.%02X.%02X", Address[0], Address[1], Address[2], Address[3], Address[4], Address[5]);
	// The port is swapped to host order for printing: a stored 0x611E reads ":7777".
	if (bWithPort)
		Text = FString::Printf("%s:%i", *Text, (INT)SwapPortBytes(NetworkOrderPort));
	return Text;
}

void RecreateAdhocSocket(ULevelBase* Level, FURL& URL)
{
	UTcpNetDriver* Driver = DriverOf(Level) ? Cast<UTcpNetDriver>(Level->NetDriver) : nullptr;
	if (!Driver)
		return;
	const AdhocAddress Local = AdhocSession::Get().GetLocalAddress();
	if (URL.HasOption("Listen"))
	{
		// The host: the listen socket as the driver's listen makes it.
		INT Port = 0;
		// A PORT= on the command line wins over the URL's port; a missing or zero one falls back
		// to it.
		if (!ParseInt(GetCommandLineText(), "PORT=", Port) || Port == 0)
			Port = URL.Port;
		Driver->LocalAddress = AdhocAddress{};
		memcpy(Driver->LocalAddress.Mac, Local.Mac, sizeof(Local.Mac));
		Driver->LocalAddress.Port = SwapPortBytes((DWORD)Port);
		// A negative id is a failure, and the socket ids held by the driver and its connections
		// are replaced only after this test.
		const INT Id = PlatformAdhocPdpCreate(Driver->LocalAddress.Mac, Driver->LocalAddress.Port, UTcpNetDriver::SocketBufferSize, 0);
		if (Id < 0)
			return;
		Driver->Socket = Id;
		// The host's connections share its one socket and each keeps a copy of the id, so each
		// copy is renewed.
		for (INT i = 0; i < Driver->ClientConnections.Num; i++)
			if (UTcpipConnection* Client = Cast<UTcpipConnection>(Driver->ClientConnections[i]))
				Client->Socket = Id;
		// The URL keeps host and port apart, so the address is written without its port, and the
		// port is swapped back to host order.
		URL.Host = FormatNetAddress(Driver->LocalAddress.Mac, 0, false);
		URL.Port = SwapPortBytes(Driver->LocalAddress.Port);
		return;
	}
	if (!URL.GetOption("port=", nullptr))
		return;
	// A joining client: a socket on a free port, and its server
	// connection aimed at the host again.
	Driver->LocalAddress = AdhocAddress{};
	memcpy(Driver->LocalAddress.Mac, Local.Mac, sizeof(Local.Mac));
	const INT Id = PlatformAdhocPdpCreate(Driver->LocalAddress.Mac, 0, UTcpNetDriver::SocketBufferSize, 0);
	if (Id < 0)
		return;
	Driver->Socket = Id;
	UTcpipConnection* Server = Cast<UTcpipConnection>(Driver->ServerConnection);
	if (!Server)
		return;
	AdhocAddress Remote = {};
	PlatformNetEtherStrton(*URL.Host, Remote.Mac);
	Remote.Port = SwapPortBytes((DWORD)URL.Port);
	Server->URL = URL;
	Server->Socket = Id;
	Server->RemoteAddress = Remote;
	// The restored times belong to the moment of the image; left alone, the gap could count as
	// silence from the host. Each is restarted from its own clock.
	Server->ConnectTime = GetSeconds();
	Server->LastHeardTime = Server->DriverTime();
	Server->LastRealTime = Server->RealClock();
}
