/*
 * Brings one ad hoc session up and takes it down through the session's own calls, and wraps bare
 * PDP sockets that exchange datagrams with it. The constructor runs modules, Init, dialog and an
 * optional lobby socket in that order, and the destructor undoes them in reverse. The instance
 * settings are members, so they are in force before the session starts and until its teardown has
 * finished.
 */
#include "tests/support/AdhocInstance.h"
#include "net/adhoc/NetconfDialog.h"
#include "platform/AdhocNet.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

FAdhocInstance::FAdhocInstance(const char* Instance, const char* Broadcast, bool OpenLobby)
	: InstanceSetting("QOR_ADHOC_INSTANCE", Instance),
	  BroadcastSetting("QOR_ADHOC_BROADCAST", Broadcast)
{
	AdhocSession& S = AdhocSession::Get();
	EXPECT_EQ(AdhocSession::LoadNetModules(), 0);
	// A failed Init leaves bConnected false; the destructor still runs its whole teardown.
	if (!S.Init())
		return;
	// Eight characters and the terminator fill the nine bytes exactly.
	char Group[9] = "QORLOBBY";
	RunNetconfDialog(0, Group);
	// The control thread reports the connection.
	for (INT Wait = 0; Wait < 200 && S.GetState() != ADHOC_STATE_Connected; Wait++)
		PlatformDelayMicroseconds(5000);
	// The wait gives up after 200 polls of 5 ms, about a second, so the state is read once more
	// here.
	bConnected = S.GetState() == ADHOC_STATE_Connected && (!OpenLobby || S.OpenLobbySocket());
}

FAdhocInstance::~FAdhocInstance()
{
	AdhocSession& S = AdhocSession::Get();
	if (S.GetSocket() >= 0)
		S.CloseLobbySocket();
	S.ShutdownIfActive();
	AdhocSession::UnloadNetModules();
}

FAdhocProbe::FAdhocProbe(_WORD InPort) : Port(InPort)
{
	BYTE Mac[6];
	PlatformNetGetLocalEtherAddr(Mac);
	Id = PlatformAdhocPdpCreate(Mac, Port, 8192, 0);
	EXPECT_GT(Id, 0);
}

FAdhocProbe::~FAdhocProbe()
{
	if (Id > 0)
		PlatformAdhocPdpDelete(Id, 0);
}

AdhocAddress FAdhocProbe::Address() const
{
	AdhocAddress A;
	PlatformNetGetLocalEtherAddr(A.Mac);
	A.Port = Port;
	return A;
}

void FAdhocProbe::Send(const std::vector<BYTE>& Bytes, const AdhocAddress& To) const
{
	PlatformAdhocPdpSend(Id, To.Mac, To.Port, Bytes.data(), (int)Bytes.size(), 0, 1);
}

std::vector<BYTE> FAdhocProbe::Receive(DWORD TimeoutMicros) const
{
	std::vector<BYTE> Buffer(2048);
	int Length = (int)Buffer.size();
	BYTE From[6];
	uint16_t FromPort;
	if (PlatformAdhocPdpRecv(Id, From, &FromPort, Buffer.data(), &Length, TimeoutMicros, 0) != 0)
		return {};
	// Length went in as the buffer's capacity and came back as the datagram's size.
	Buffer.resize(Length);
	return Buffer;
}

bool FAdhocProbe::Quiet() const
{
	BYTE Byte[2048];
	int Length = sizeof(Byte);
	BYTE From[6];
	uint16_t FromPort;
	// Any other result, be it a datagram or a different error, counts as not quiet.
	return PlatformAdhocPdpRecv(Id, From, &FromPort, Byte, &Length, 0, 1) == ADHOC_ERROR_WOULD_BLOCK;
}

std::vector<BYTE> LobbyBytes(BYTE Type, const std::string& Text, bool Terminated)
{
	std::vector<BYTE> Out{Type};
	Out.insert(Out.end(), Text.begin(), Text.end());
	if (Terminated && (Type == LobbyHostInfo || Type == LobbyJoin || Type == LobbyAccept))
		Out.push_back(0);
	return Out;
}
