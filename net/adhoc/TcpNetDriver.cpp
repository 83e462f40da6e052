/*
 * Carries the game's packets over one ad hoc datagram socket, which InitConnect opens on a client
 * and InitListen on a host. TickDispatch first offers the frame's receive to the lockstep and
 * drains the socket itself only when the lockstep declines. Both ways end in HandleDatagram, which
 * finds the sender's connection or, for a login that passes the limits, makes one. Outgoing
 * packets go through SendDatagram, which adds a trailer for the lockstep's peer, and TickFlush
 * closes the frame with a step. LowLevelDestroy takes leave of the peer while the socket is still
 * open.
 */
#include "net/adhoc/TcpNetDriver.h"
#include "core/base/CoreGlobals.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "core/containers/TextParse.h"
#include "core/object/Class.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/level/Level.h"
#include "net/adhoc/TcpipConnection.h"
#include "net/channel/Channel.h"
#include "net/connection/ChildConnection.h"
#include "platform/AdhocNet.h"

IMPLEMENT_CLASS_FULL(UTcpNetDriver, "IpDrv", "TcpNetDriver", CF_Transient | CF_Config, "System", &UTcpNetDriver::StaticConstructor)

void UTcpNetDriver::StaticConstructor(UObject* Defaults)
{
	UClass* Class = Defaults->Class;
	// The four keys of the "Client" category, in this order.
	DeclareNativeProperty<UBoolProperty>(Class, "AllowPlayerPortUnreach", offsetof(UTcpNetDriver, AllowPlayerPortUnreach), PF_Config);
	DeclareNativeProperty<UBoolProperty>(Class, "LogPortUnreach", offsetof(UTcpNetDriver, LogPortUnreach), PF_Config);
	// A zero here does not mean no limit: HandleDatagram replaces it with
	// DefaultMaxConnPerIPPerMinute.
	DeclareNativeProperty<UIntProperty>(Class, "MaxConnPerIPPerMinute", offsetof(UTcpNetDriver, MaxConnPerIPPerMinute), PF_Config);
	DeclareNativeProperty<UBoolProperty>(Class, "LogMaxConnPerIPPerMin", offsetof(UTcpNetDriver, LogMaxConnPerIPPerMin), PF_Config);
	// The bound on logins in progress.
	DeclareNativeProperty<UIntProperty>(Class, "MaxPendingConnections", offsetof(UTcpNetDriver, MaxPendingConnections), PF_Config);
}

// What the lockstep reaches of the driver.
class FTcpLockstepPort final : public FLockstepPort
{
public:
	explicit FTcpLockstepPort(UTcpNetDriver& InDriver) : Driver(InDriver) {}
	INT Receive(AdhocAddress& From, BYTE* Data, INT& Length, DWORD TimeoutMicros) override
	{
		// The last argument 0 lets this receive wait up to TimeoutMicros; the drain in
		// TickDispatch passes 1 and returns at once.
		return PlatformAdhocPdpRecv(Driver.Socket, From.Mac, &From.Port, Data, &Length, TimeoutMicros, 0);
	}
	void Deliver(const AdhocAddress& From, const BYTE* Data, INT Length) override { Driver.HandleDatagram(From, Data, Length); }
	void ReceiveFailed(const AdhocAddress& From, INT Result) override
	{
		(void)Result;
		Driver.HandleReceiveError(From);
	}
	INT PeerConnectionState(const AdhocAddress& Peer) override
	{
		// A connection that is closed but still listed answers USOCK_Closed, and one not found
		// answers -1. The lockstep takes -1 as a lost peer only after it has seen a connection, so
		// a host may wait before the login arrives.
		bool IsServer = false;
		UTcpipConnection* Connection = Driver.FindConnection(Peer, IsServer);
		return Connection ? Connection->State : -1;
	}
	void Send(const AdhocAddress& To, const BYTE* Data, INT Length) override
	{
		// Goes straight to the socket, because the lockstep has already written the trailer.
		// Through SendDatagram the datagram would be tagged a second time and counted in the
		// frame.
		PlatformAdhocPdpSend(Driver.Socket, To.Mac, To.Port, Data, Length, 0, 1);
	}
	bool ExitRequested() override { return GameEngineHostLink->ExitRequested() != 0; }

private:
	UTcpNetDriver& Driver;
};

void UTcpNetDriver::LowLevelDestroy()
{
	// The leaving step needs the socket, so this comes before the delete. On a second call the
	// lockstep is off and Socket is -1, so nothing is sent or deleted.
	LeaveLockstep();
	if (Socket >= 0)
		PlatformAdhocPdpDelete(Socket, 0);
	Socket = -1;
}

FString UTcpNetDriver::GetNetworkNumber()
{
	return AdhocMacText(LocalAddress.Mac);
}

UBOOL UTcpNetDriver::InitConnect(FLevelNetNotify* InNotify, const FURL& ConnectURL, FString& Error)
{
	if (!UNetDriver::InitConnect(InNotify, ConnectURL, Error))
		return 0;
	const AdhocAddress Local = AdhocSession::Get().GetLocalAddress();
	LocalAddress = AdhocAddress{};
	memcpy(LocalAddress.Mac, Local.Mac, sizeof(Local.Mac));
	LocalAddress.Port = 0;
	const INT Id = PlatformAdhocPdpCreate(LocalAddress.Mac, 0, SocketBufferSize, 0);
	if (Id < 0)
		return 0;
	// Kept before anything below can fail, so that LowLevelDestroy can still close the socket
	// after a failed connect.
	Socket = Id;

	AdhocAddress Remote = {};
	Remote.Port = SwapPortBytes((DWORD)ConnectURL.Port);
	PlatformNetEtherStrton(*ConnectURL.Host, Remote.Mac);
	// Before the connection starts its clocks.
	Lockstep.StartClient(Remote);
	UTcpipConnection* Connection = (UTcpipConnection*)UObject::ConstructObject(UTcpipConnection::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
	if (!Connection)
		return 0;
	Connection->Construct(Socket, this, Remote, USOCK_Pending, ConnectURL);
	ServerConnection = Connection;
	// A host drops whatever a new sender sends until a datagram opens the control channel, so the
	// client creates that channel at once.
	Connection->NewChannel(CHANNEL_Control, 1, 0);
	return 1;
}

UBOOL UTcpNetDriver::InitListen(FLevelNetNotify* InNotify, FURL& ListenURL, FString& Error)
{
	if (!UNetDriver::InitListen(InNotify, ListenURL, Error))
		return 0;
	const AdhocAddress Local = AdhocSession::Get().GetLocalAddress();
	LocalAddress = AdhocAddress{};
	memcpy(LocalAddress.Mac, Local.Mac, sizeof(Local.Mac));
	INT Port = 0;
	// PORT= on the command line wins over the URL's port; when it is absent or zero, the URL's
	// port is used.
	if (!ParseInt(GetCommandLineText(), "PORT=", Port) || Port == 0)
		Port = ListenURL.Port;
	LocalAddress.Port = SwapPortBytes((DWORD)Port);
	const INT Id = PlatformAdhocPdpCreate(LocalAddress.Mac, LocalAddress.Port, SocketBufferSize, 0);
	if (Id < 0)
		return 0;
	Socket = Id;
	Lockstep.StartListening();
	// The caller's URL is rewritten with the address in use, since the port may have come from the
	// command line. The second swap undoes the one made for the socket.
	ListenURL.Host = AdhocMacText(LocalAddress.Mac);
	ListenURL.Port = SwapPortBytes(LocalAddress.Port);
	return 1;
}

// Looks at the server connection first, then at the clients. The state is not checked, so a closed
// connection still in the list is found as well.
UTcpipConnection* UTcpNetDriver::FindConnection(const AdhocAddress& From, bool& IsServer)
{
	IsServer = false;
	if (UTcpipConnection* Server = Cast<UTcpipConnection>(ServerConnection))
		if (Server->RemoteAddress == From)
		{
			IsServer = true;
			return Server;
		}
	for (INT i = 0; i < ClientConnections.Num; i++)
		if (UTcpipConnection* Client = Cast<UTcpipConnection>(ClientConnections[i]))
			if (Client->RemoteAddress == From)
				return Client;
	return nullptr;
}

// Compares the MAC alone, so logins from several ports of one console add up. With a limit of 3, a
// fourth login inside the window is dropped while the first three connections are still listed.
INT UTcpNetDriver::RecentConnections(const AdhocAddress& From)
{
	const FLOAT Since = GetSeconds() - ConnectionWindowSeconds;
	INT Count = 0;
	for (INT i = 0; i < ClientConnections.Num; i++)
		if (UTcpipConnection* Client = Cast<UTcpipConnection>(ClientConnections[i]))
			if (Client->RemoteAddress.SameMac(From) && Client->ConnectTime > Since)
				Count++;
	return Count;
}

// Answers null when there is room, otherwise the reason for the log. Closed connections take no
// place; one awaiting its welcome counts both in the total and as pending. A MaxPendingConnections
// of zero or less means the default.
const TCHAR* UTcpNetDriver::ConnectionLimitReached(const AdhocAddress& From)
{
	const INT MaxPending = MaxPendingConnections > 0 ? MaxPendingConnections : DefaultMaxPendingConnections;
	INT All = 0, Pending = 0, PendingHere = 0;
	for (INT i = 0; i < ClientConnections.Num; i++)
	{
		UTcpipConnection* Client = Cast<UTcpipConnection>(ClientConnections[i]);
		if (!Client || Client->State == USOCK_Closed)
			continue;
		All++;
		if (Client->AwaitsWelcome())
		{
			Pending++;
			if (Client->RemoteAddress.SameMac(From))
				PendingHere++;
		}
	}
	if (All >= MaxClientConnections)
		return "the host has as many connections as it takes";
	if (Pending >= MaxPending)
		return "as many logins as the host takes are in progress (MaxPendingConnections)";
	if (PendingHere >= MaxPendingPerAddress)
		return "its address has as many logins in progress as one address may";
	return nullptr;
}

void UTcpNetDriver::ReportRefusal(const AdhocAddress& From, const TCHAR* Reason)
{
	const FLOAT Now = GetSeconds();
	// Keeps a flood of logins from flooding the log. After one report, three refusals inside the
	// interval are only counted, and the next one past it is logged with "3 more". A negative
	// LastRefusalReport lets the report through at once.
	if (LastRefusalReport >= 0.f && Now - LastRefusalReport < RefusalReportSeconds)
	{
		RefusalsUnreported++;
		return;
	}
	const FString Peer = AdhocMacText(From.Mac);
	if (RefusalsUnreported)
		GlobalWarn->Logf("Connection from %s:%i refused: %s (and %i more refused since the last report)", *Peer, SwapPortBytes(From.Port), Reason,
			RefusalsUnreported);
	else
		GlobalWarn->Logf("Connection from %s:%i refused: %s", *Peer, SwapPortBytes(From.Port), Reason);
	RefusalsUnreported = 0;
	LastRefusalReport = Now;
}

void UTcpNetDriver::HandleReceiveError(const AdhocAddress& From)
{
	bool IsServer = false;
	UTcpipConnection* Connection = FindConnection(From, IsServer);
	// The server connection is never deleted here. A client's is, unless it is open and
	// AllowPlayerPortUnreach is set; one that is not open goes whatever the setting.
	if (Connection && !IsServer && !(Connection->State == USOCK_Open && AllowPlayerPortUnreach))
		UObject::DeleteObject(Connection);
}

void UTcpNetDriver::HandleDatagram(const AdhocAddress& From, const BYTE* Data, INT Length)
{
	if (Length > UTcpipConnection::AdhocMaxPacketSize)
		return;
	bool IsServer = false;
	UTcpipConnection* Connection = FindConnection(From, IsServer);
	if (MaxConnPerIPPerMinute == 0)
		MaxConnPerIPPerMinute = DefaultMaxConnPerIPPerMinute;
	if (!Connection)
	{
		// Only a login makes a connection: anything else from a new
		// sender is dropped at no cost.
		if (!UNetConnection::OpensControlChannel(Data, Length, UTcpipConnection::AdhocMaxPacketSize))
			return;
		// These checks apply to new senders only: a known connection's datagrams skip them.
		if (RecentConnections(From) >= MaxConnPerIPPerMinute)
			return;
		if (const TCHAR* Reason = ConnectionLimitReached(From))
		{
			ReportRefusal(From, Reason);
			return;
		}
		if (!Notify || Notify->CanAcceptConnection() != 1)
			return;
		Connection = (UTcpipConnection*)UObject::ConstructObject(UTcpipConnection::GetClassObject(), UObject::GetTransientPackage(), FName(), 0);
		if (!Connection)
			return;
		Connection->Construct(Socket, this, From, USOCK_Open, FURL(nullptr));
		Connection->URL.Host = AdhocMacText(From.Mac);
		// Notify gets the connection before it joins ClientConnections, so FindConnection does not
		// find it during this call.
		Notify->ConnectionAccepted(Connection);
		ClientConnections.AddItem(Connection);
	}
	// A new connection also gets the datagram that opened it, so the login need not be sent again.
	Connection->ProcessDatagram(Data, Length);
}

void UTcpNetDriver::TickDispatch(FLOAT DeltaSeconds)
{
	UNetDriver::TickDispatch(DeltaSeconds);
	FTcpLockstepPort Port(*this);
	if (Lockstep.Dispatch(Port))
		return;
	BYTE Data[UTcpipConnection::AdhocMaxPacketSize + FAdhocLockstep::TrailerBytes];
	for (;;)
	{
		// The sender fields are cleared before each receive: an error names
		// only the peer the host reports for it, never the previous
		// datagram's sender.
		AdhocAddress From = {};
		INT Length = sizeof(Data);
		const INT Result = PlatformAdhocPdpRecv(Socket, From.Mac, &From.Port, Data, &Length, 0, 1);
		if (Result == ADHOC_ERROR_WOULD_BLOCK || Result == ADHOC_ERROR_TIMEOUT)
			break;
		if (Result < 0)
		{
			HandleReceiveError(From);
			// An error ends the drain for this frame; datagrams still queued wait for a later
			// dispatch.
			break;
		}
		// After a lockstep, the peer's late datagrams lose their trailer.
		Length = Lockstep.Unwrap(Data, Length);
		// Unwrap answers 0 for a late step or leaving step, which holds no packet to hand on.
		if (Length > 0)
			HandleDatagram(From, Data, Length);
	}
}

void UTcpNetDriver::TickFlush()
{
	// The base flush runs first, so that what it sends still belongs to this frame. If the frame
	// sent three datagrams, they have places 0 to 2 and the step carries 3, the count the peer
	// waits for.
	UNetDriver::TickFlush();
	FTcpLockstepPort Port(*this);
	Lockstep.EndFrame(Port);
}

void UTcpNetDriver::SendDatagram(const AdhocAddress& To, const void* Data, INT Count)
{
	BYTE Tagged[UTcpipConnection::AdhocMaxPacketSize + FAdhocLockstep::TrailerBytes];
	bool WithTrailer = false;
	// The bound keeps packet and trailer within Tagged: a 100-byte packet leaves as 108 bytes. An
	// empty or larger one skips the lockstep and goes out as it is.
	if (Count > 0 && Count <= UTcpipConnection::AdhocMaxPacketSize)
	{
		const INT Length = Lockstep.Tag(To, (const BYTE*)Data, Count, Tagged, WithTrailer);
		if (WithTrailer)
		{
			PlatformAdhocPdpSend(Socket, To.Mac, To.Port, Tagged, Length, 0, 1);
			return;
		}
	}
	PlatformAdhocPdpSend(Socket, To.Mac, To.Port, Data, Count, 0, 1);
}

void UTcpNetDriver::LeaveLockstep()
{
	// Without an active lockstep or a known peer this sends nothing and only clears the held
	// state.
	FTcpLockstepPort Port(*this);
	Lockstep.Leave(Port);
}
