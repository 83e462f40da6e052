#pragma once
#include "core/base/Types.h"

#include <atomic>

// The online build's ad hoc session: one object for the whole program that
// starts the network libraries, records what the system's ad hoc control
// thread reports, and runs the lobby with which a console finds hosts,
// joins one and learns that the game starts.
//
// The lobby is a handful of typed datagrams on PDP port 1024 (byte 0 the
// type, the payload after it; texts end with one zero byte):
//   0 search   (1 byte)            a browsing console's broadcast, each poll
//   1 host info(text + 2)          a host's answer to a search: its advert
//   2 join     (name + 2)          a joined console to its host, each poll
//   3 accept   (text + 2)          the host to the console in its peer slot
//   4 refuse   (1)                 the host to any other joiner
//   5 peers    (1 or 7)            the host to its peer: the peer's MAC
//   6 start    (1)                 the host's front end, five times a peer
// Datagrams come from other consoles: a type above 6 is skipped, texts are
// read only as far as the datagram goes (a text without its zero ends at
// the datagram's end) and are cut to their field.
//
// The session is not part of the memory image: it stands for the system's
// network state, which a restore does not change.

// A PDP address: the adapter's MAC and a PDP port (as given to the PDP
// calls; the lobby's 1024 is not byte-exchanged).
struct AdhocAddress
{
	BYTE Mac[6];
	_WORD Port;

	bool operator==(const AdhocAddress& Other) const;
	bool SameMac(const AdhocAddress& Other) const;
};
static_assert(sizeof(AdhocAddress) == 8, "an ad hoc address is 8 bytes");

struct AdhocHostEntry
{
	AdhocAddress Address;
	DWORD LastHeard;
	TCHAR Description[256];

	const AdhocAddress& GetAddress() const { return Address; }
	const TCHAR* GetDescription() const { return Description; }
};

struct AdhocPeerEntry
{
	AdhocAddress Address;
	TCHAR Name[16];
	DWORD LastHeard;

	const AdhocAddress& GetAddress() const { return Address; }
	const TCHAR* GetName() const { return Name; }
};

// A table slot: the entry is valid while Occupied is set.
template<typename T>
struct AdhocSlot
{
	DWORD Occupied;
	T Entry;
};
typedef AdhocSlot<AdhocHostEntry> AdhocHostSlot;
typedef AdhocSlot<AdhocPeerEntry> AdhocPeerSlot;

enum EAdhocState : INT
{
	ADHOC_STATE_None = 0,
	ADHOC_STATE_Initialised = 1,
	ADHOC_STATE_Connected = 5,
	ADHOC_STATE_Lost = 6,
};

enum EAdhocRole : INT
{
	ADHOC_ROLE_None = 0,
	ADHOC_ROLE_Browsing = 1,
	ADHOC_ROLE_Joined = 2,
	ADHOC_ROLE_Hosting = 3,
};

enum EAdhocLobbyType : BYTE
{
	LobbySearch = 0,
	LobbyHostInfo = 1,
	LobbyJoin = 2,
	LobbyAccept = 3,
	LobbyRefuse = 4,
	LobbyPeers = 5,
	LobbyStart = 6,
};

class AdhocSession
{
public:
	static constexpr _WORD LobbyPort = 1024;
	static constexpr INT SocketBufferSize = 8192;
	static constexpr INT LobbyDatagramMax = 1024;
	static constexpr INT HostSlots = 8;
	static constexpr INT PeerSlots = 1;
	// A poll is due when strictly more than this has passed since the last
	// one; an entry goes when it is strictly older than the lifetime.
	static constexpr DWORD PollInterval = 500000;
	static constexpr DWORD EntryLifetime = 1000000;
	// How often Term tries a library's stop (100 us apart) before it gives
	// up on a library that never started.
	static constexpr INT TermTries = 100;

	AdhocSession();
	virtual ~AdhocSession();

	// The program's one session.
	static AdhocSession& Get();

	// Modules 1 and 2: the first load's error, else the second's result.
	// Unloading unloads 2 only when unloading 1 succeeded.
	static INT LoadNetModules();
	static void UnloadNetModules();

	// Starts the network, ad hoc and ad hoc control libraries and adds the
	// control handler: 1, or 0 after tearing down what started.
	INT Init();
	// Staged teardown: 0 forgets the peers and closes the lobby socket, 1
	// the socket, 4 stops ad hoc control, 5 ad hoc, 6 the network, each
	// going on with the later stages; any stage ends with Role 0 and
	// bInitialised clear (State keeps its value).
	void Term(INT Stage);
	// Term(0) when State is not 0 and the session is initialised.
	void ShutdownIfActive();

	INT GetState() const { return State.load(); }
	INT GetLastEventValue() const { return LastEventValue.load(); }
	AdhocAddress GetLocalAddress() const;

	// The lobby socket on LocalAddress: 1 (the host table emptied, Role
	// browsing), or 0 after Term(2).
	INT OpenLobbySocket();
	INT CloseLobbySocket();
	void StartHosting(const TCHAR* Text);
	void SetAdvertisedText(const TCHAR* Text);
	UBOOL IsHosting() const { return Role == ADHOC_ROLE_Hosting; }
	// Joins a host from the host table, sending it the first join at once
	// (each poll sends one more); a null name is sent as "<NULL>".
	INT JoinHost(const AdhocHostEntry* Host, const TCHAR* PlayerName);
	void ReturnToBrowsing();
	const AdhocAddress* GetJoinedHost() const { return bJoinedHostKnown ? &JoinedHost : nullptr; }
	UBOOL IsGameStarted() const { return bGameStarted; }
	AdhocHostSlot* GetHostTable() { return Hosts; }
	AdhocPeerSlot* GetPeerTable() { return Peers; }

	void SendTo(const void* Data, INT Length, const AdhocAddress& To);
	void Broadcast(const void* Data, INT Length);
	// One lobby step when a poll is due: the waiting datagrams, the ageing
	// of both tables and what the role sends.
	void PollLobby();
	// What the poll does with one received datagram of Length bytes (1 or
	// more) from From; true for the joined host's start, which ends the
	// poll.
	bool ReceiveLobbyDatagram(const BYTE* Data, INT Length, const AdhocAddress& From);

	// The control thread's handler: records the event's value, and the
	// state (0 error and 2 disconnected: lost; 1 connected: the local
	// address and connected, unless the address cannot be read).
	static void OnControlEvent(INT Event, INT Value, void* Arg);

	INT GetRole() const { return Role; }
	INT GetSocket() const { return Socket; }
	const TCHAR* GetAdvertisedText() const { return AdvertisedText; }
	const TCHAR* GetPlayerName() const { return PlayerName; }
	UBOOL IsInitialised() const { return bInitialised; }
	DWORD GetLastPollTime() const { return LastPollTime; }

private:
	// Written by the control thread, read by the main thread.
	std::atomic<INT> State{ADHOC_STATE_None};
	std::atomic<INT> LastEventValue{0};
	std::atomic<QWORD> LocalAddressBits{0};

	INT Role = ADHOC_ROLE_None;
	TCHAR AdvertisedText[256] = {};
	BYTE bGameStarted = 0;
	TCHAR PlayerName[16] = {};
	AdhocAddress JoinedHost = {};
	BYTE bJoinedHostKnown = 0;
	INT Socket = -1;
	AdhocHostSlot Hosts[HostSlots] = {};
	AdhocPeerSlot Peers[PeerSlots] = {};
	BYTE bInitialised = 0;
	DWORD LastPollTime = 0;

	INT ReceiveFrom(BYTE* Buffer, INT Size, AdhocAddress& From);
	void SendText(BYTE Type, const TCHAR* Text, const AdhocAddress& To);
	AdhocHostEntry* FindHost(const AdhocAddress& Address);
	AdhocPeerEntry* FindPeer(const AdhocAddress& Address);
	// The peer's entry, made in the first free slot when it has none; null
	// when the slot is taken by another.
	AdhocPeerEntry* FindOrAddPeer(const AdhocAddress& Address, const TCHAR* Name, INT NameLength);
	void NoteHost(const AdhocAddress& Address, const BYTE* Text, INT TextLength);
	void DestroyPeers();
	void DestroyHosts();
	void ExpirePeers(DWORD Now);
	void ExpireHosts(DWORD Now);
};
