/*
 * Ties a connection to one peer's MAC address and port and sends its datagrams there. Construct
 * must run before the other methods, because they read the address, socket and state it stores. A
 * send goes through the ad hoc driver when the socket is the driver's own and straight to the
 * platform otherwise.
 */
#include "net/adhoc/TcpipConnection.h"
#include "core/base/PlatformTime.h"
#include "core/object/Class.h"
#include "net/adhoc/TcpNetDriver.h"
#include "net/driver/NetDriver.h"
#include "platform/AdhocNet.h"

IMPLEMENT_CLASS(UTcpipConnection, "IpDrv", "TcpipConnection", CF_Transient | CF_Config)

FString AdhocMacText(const BYTE Mac[6])
{
	return FString::Printf("%02X.%02X.%02X.%02X.%02X.%02X", Mac[0], Mac[1], Mac[2], Mac[3], Mac[4], Mac[5]);
}

void UTcpipConnection::Construct(INT InSocket, UNetDriver* InDriver, const AdhocAddress& Remote, INT InState, const FURL& InURL)
{
	InitConnection(InDriver, InURL);
	RemoteAddress = Remote;
	Socket = InSocket;
	State = InState;
	MaxPacketSize = AdhocMaxPacketSize;
	DatagramOverhead = AdhocDatagramOverhead;
	ConnectTime = GetSeconds();
	InitOut();
}

FString UTcpipConnection::LowLevelGetRemoteAddress()
{
	return AdhocMacText(RemoteAddress.Mac) + FString::Printf(":%i", GetRemotePort());
}

INT UTcpipConnection::GetRemotePort()
{
	// The stored port is in PDP byte order, so 24862 (0x611E) comes back as 7777 (0x1E61).
	return SwapPortBytes(RemoteAddress.Port);
}

FString UTcpipConnection::LowLevelDescribe()
{
	const TCHAR* StateText = State == USOCK_Pending ? "Pending" : State == USOCK_Open ? "Open"
		: State == USOCK_Closed                                                       ? "Closed"
																					  : "Invalid";
	return FString::Printf("%s %s state: %s", *URL.Host, *LowLevelGetRemoteAddress(), StateText);
}

void UTcpipConnection::LowLevelSend(void* Data, INT Count)
{
	// Taking off the start here and adding the end below leaves the elapsed cycles less 12: start
	// 1000 and end 1512 add 500 to SendClock.
	if (Driver)
		Driver->SendClock -= (INT)GetCycles();
	// The driver's own socket goes through the driver (a lockstep run tags
	// what goes to its peer).
	UTcpNetDriver* Tcp = Cast<UTcpNetDriver>(Driver);
	if (Tcp && Tcp->Socket == Socket)
		Tcp->SendDatagram(RemoteAddress, Data, Count);
	else
		PlatformAdhocPdpSend(Socket, RemoteAddress.Mac, RemoteAddress.Port, Data, Count, 0, 1);
	if (Driver)
		Driver->SendClock += (INT)(GetCycles() - 12);
}
