#pragma once
#include "net/adhoc/AdhocSession.h"
#include "net/connection/NetConnection.h"

// The ad hoc connection (package "IpDrv"): one peer, named by its MAC
// address and PDP port, reached through its driver's one PDP socket. A PDP
// port is a URL port with its two bytes exchanged (7777 goes on the air as
// 24862); the texts show URL ports.
class UTcpipConnection : public UNetConnection
{
	DECLARE_CLASS(UTcpipConnection, UNetConnection, UObject)
public:
	static constexpr INT AdhocMaxPacketSize = 1444;
	static constexpr INT AdhocDatagramOverhead = 32;

	AdhocAddress RemoteAddress = {};
	// The driver's socket (the connection never deletes it).
	INT Socket = -1;
	// The engine's seconds clock when the connection was made.
	FLOAT ConnectTime = 0.f;

	UTcpipConnection() {}
	// What the driver runs on a connection it made: the connection's
	// start-up with the driver and the URL, then the peer, the socket, the
	// state, the ad hoc sizes, the time and a fresh outgoing packet.
	void Construct(INT InSocket, UNetDriver* InDriver, const AdhocAddress& Remote, INT InState, const FURL& InURL);

	// "%02X.%02X.%02X.%02X.%02X.%02X:%i": the MAC and the URL port.
	FString LowLevelGetRemoteAddress() override;
	INT GetRemotePort() override;
	// "<URL host> <remote address> state: Pending|Open|Closed|Invalid".
	FString LowLevelDescribe() override;
	// One datagram to the peer, not waiting; the time goes into the
	// driver's send statistic.
	void LowLevelSend(void* Data, INT Count) override;
};

// The two bytes of a port exchanged: a URL port to a PDP port and back.
inline _WORD SwapPortBytes(DWORD Port)
{
	return (_WORD)(((Port & 0xFF) << 8) | ((Port >> 8) & 0xFF));
}

// A MAC address as "%02X.%02X.%02X.%02X.%02X.%02X".
FString AdhocMacText(const BYTE Mac[6]);
