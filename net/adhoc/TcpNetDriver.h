#pragma once
#include "net/adhoc/AdhocSession.h"
#include "net/adhoc/Lockstep.h"
#include "net/driver/NetDriver.h"

// The ad hoc net driver (package "IpDrv"): one PDP socket for every
// connection of a network game, on this console's MAC address. A client's
// socket takes a free port and its one server connection is pending until
// the login opens it; a server's socket listens on the URL's port (the
// command line's "PORT=" when not 0) with its bytes exchanged. Each frame
// the driver drains the socket: a datagram goes to the connection of its
// sender's MAC and port, or, from a new sender, to a connection the notify
// object accepts, at most MaxConnPerIPPerMinute (0 meaning 5) new ones per
// MAC address within 60 seconds. Datagrams come from other consoles: at
// most MaxPacketSize bytes are taken, a larger one is dropped by the host.
//
// A new sender costs nothing until it logs in the way a console does: only
// a datagram whose first bunch opens the control channel makes a
// connection, and only while fewer than MaxPendingConnections connections
// (MaxPendingPerAddress of one MAC address) wait for their welcome and
// fewer than MaxClientConnections exist in all. A connection that never
// gets its welcome goes when it falls silent for the driver's
// InitialConnectTimeout. Refusals at these limits are written to the
// warning log (at most one line a second, with the count since the last).
//
// With the setting QOR_NET_LOCKSTEP the driver steps its frames with its
// one peer's (net/adhoc/Lockstep.h): a two-console run on one machine then
// repeats itself.
class UTcpNetDriver : public UNetDriver
{
	DECLARE_CLASS(UTcpNetDriver, UNetDriver, UObject)
public:
	static constexpr INT SocketBufferSize = 8192;
	static constexpr INT DefaultMaxConnPerIPPerMinute = 5;
	static constexpr FLOAT ConnectionWindowSeconds = 60.f;
	// MaxPendingConnections when the ini gives none (or 0): four times the
	// game's two players.
	static constexpr INT DefaultMaxPendingConnections = 8;
	static constexpr INT MaxPendingPerAddress = 2;
	static constexpr INT MaxClientConnections = 32;
	static constexpr FLOAT RefusalReportSeconds = 1.f;

	// Configuration (section of the class's "System" configuration).
	// AllowPlayerPortUnreach keeps an open client connection after a
	// receive error that names it; the two Log keys are read and not used.
	DWORD AllowPlayerPortUnreach = 0;
	DWORD LogPortUnreach = 0;
	INT MaxConnPerIPPerMinute = 0;
	DWORD LogMaxConnPerIPPerMin = 0;
	// Client connections that may wait for their welcome at once (0: the
	// default above).
	INT MaxPendingConnections = 0;

	// This console's MAC and the socket's PDP port (0 for a client).
	AdhocAddress LocalAddress = {};
	INT Socket = -1;

	UTcpNetDriver() {}
	static void StaticConstructor(UObject* Defaults);

	void LowLevelDestroy() override;
	// This console's MAC address as "%02X.%02X.%02X.%02X.%02X.%02X".
	FString GetNetworkNumber() override;
	// A socket on a free port and the server connection (pending, its
	// control channel opened here at index 0) to the URL's host, a MAC
	// address text, and port. 0 when the socket cannot be made.
	UBOOL InitConnect(FLevelNetNotify* InNotify, const FURL& ConnectURL, FString& Error) override;
	// A socket on the listen port; the URL then names this console's MAC
	// and that port. 0 when the socket cannot be made.
	UBOOL InitListen(FLevelNetNotify* InNotify, FURL& ListenURL, FString& Error) override;
	// The base's dispatch, then every waiting datagram to its connection
	// (in lockstep, the peer's frame's).
	void TickDispatch(FLOAT DeltaSeconds) override;
	// The connections' packets, then (in lockstep) the frame's step.
	void TickFlush() override;
	bool FramesPaced() override { return Lockstep.PacesFrames(); }
	// One datagram to To on the socket, not waiting (with its lockstep
	// trailer when To is the lockstep's peer).
	void SendDatagram(const AdhocAddress& To, const void* Data, INT Count);
	// The game ends: a peer in lockstep learns it need not wait.
	void LeaveLockstep();
	void NotifyGameEnds() override { LeaveLockstep(); }

private:
	friend class FTcpLockstepPort;
	FAdhocLockstep Lockstep;
	// Refusals since the last line about them, and when that was written
	// (the engine's seconds clock; negative before the first).
	INT RefusalsUnreported = 0;
	FLOAT LastRefusalReport = -1.f;

	class UTcpipConnection* FindConnection(const AdhocAddress& From, bool& IsServer);
	INT RecentConnections(const AdhocAddress& From);
	// Why a new connection from From would pass a limit, or null.
	const TCHAR* ConnectionLimitReached(const AdhocAddress& From);
	void ReportRefusal(const AdhocAddress& From, const TCHAR* Reason);
	// A datagram received from From: to its connection, or to a new one
	// when it is a login the limits let in.
	void HandleDatagram(const AdhocAddress& From, const BYTE* Data, INT Length);
	// A receive that failed naming From: a client connection there goes
	// (unless AllowPlayerPortUnreach keeps an open one).
	void HandleReceiveError(const AdhocAddress& From);
};
