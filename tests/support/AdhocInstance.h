#pragma once
// The ad hoc tests' common ground: a session brought up on one loopback
// instance the way the program brings it up (modules, Init, the dialog, the
// connect event), and PDP sockets of the same instance that stand for
// other consoles. Each test names its own instances, so that tests on
// loopback run side by side.
#include "net/adhoc/AdhocSession.h"
#include "tests/support/SettingScope.h"

#include <string>
#include <vector>

class FAdhocInstance
{
public:
	// Instance NN, a broadcast reaching Broadcast; the session is up and
	// connected (Connected() says whether that worked).
	FAdhocInstance(const char* Instance, const char* Broadcast, bool OpenLobby = true);
	~FAdhocInstance();
	bool Connected() const { return bConnected; }

private:
	FSettingScope InstanceSetting, BroadcastSetting;
	bool bConnected = false;
};

// A PDP socket of this instance on Port, as another console.
class FAdhocProbe
{
public:
	explicit FAdhocProbe(_WORD Port);
	~FAdhocProbe();
	AdhocAddress Address() const;
	void Send(const std::vector<BYTE>& Bytes, const AdhocAddress& To) const;
	// The next datagram (waiting up to TimeoutMicros), or empty.
	std::vector<BYTE> Receive(DWORD TimeoutMicros = 1000000) const;
	// Whether nothing waits now.
	bool Quiet() const;
	INT Id = -1;
	_WORD Port;
};

std::vector<BYTE> LobbyBytes(BYTE Type, const std::string& Text = std::string(), bool Terminated = true);
