/*
 * Runs a small lobby over ad hoc datagrams, in which consoles search for hosts, join one and learn
 * that the game starts. Init starts the libraries; the control thread later reports a connection
 * through OnControlEvent, and only then does OpenLobbySocket have a local address to use. From
 * there PollLobby does the recurring work: it reads waiting datagrams into the tables, drops
 * entries not heard from for a second, then sends what Role calls for. State, the last event value
 * and the local address are atomics because the control thread writes them.
 */
#include "net/adhoc/AdhocSession.h"
#include "platform/AdhocNet.h"
#include "platform/Clock.h"

#include <cstring>

namespace
{
	AdhocSession TheSession;

	// A text of at most Max characters from Text, cut at its zero or at
	// Length bytes, whichever comes first; always terminated.
	void CopyBoundedText(TCHAR* Out, INT Max, const void* Text, INT Length)
	{
		// Out needs room for Max + 1 bytes, so fields of 256 and 16 are filled with limits of 255
		// and 15. Length is tested before In[N] is read, which keeps the scan inside a text that
		// has no zero.
		const BYTE* In = (const BYTE*)Text;
		INT N = 0;
		while (N < Max && N < Length && In[N])
			N++;
		memcpy(Out, In, (size_t)N);
		Out[N] = 0;
	}

	void CopyText(TCHAR* Out, INT Max, const TCHAR* Text)
	{
		// Text is expected to be terminated, so passing Max as the length adds no further limit.
		CopyBoundedText(Out, Max, Text ? Text : "", Max);
	}

	constexpr const TCHAR* NoName = "<NULL>";

	// Retries a library's stop every 100 us until it succeeds, at most
	// TermTries times.
	template<typename F>
	void StopWithRetries(F Stop)
	{
		// Zero from Stop means success. A stop that fails every time costs 100 waits of 100 us,
		// about 10 ms, plus the calls themselves.
		for (INT Try = 0; Try < AdhocSession::TermTries && Stop() != 0; Try++)
			PlatformDelayMicroseconds(100);
	}
}

bool AdhocAddress::operator==(const AdhocAddress& Other) const
{
	// The port counts too, so the table lookups treat one MAC on two ports as two addresses.
	return SameMac(Other) && Port == Other.Port;
}

bool AdhocAddress::SameMac(const AdhocAddress& Other) const
{
	return memcmp(Mac, Other.Mac, sizeof(Mac)) == 0;
}

AdhocSession::AdhocSession() = default;

AdhocSession::~AdhocSession()
{
	DestroyHosts();
	DestroyPeers();
}

AdhocSession& AdhocSession::Get()
{
	return TheSession;
}

// Modules and libraries.

INT AdhocSession::LoadNetModules()
{
	const INT First = PlatformLoadNetModule(1);
	if (First < 0)
		return First;
	return PlatformLoadNetModule(2);
}

void AdhocSession::UnloadNetModules()
{
	if (PlatformUnloadNetModule(1) >= 0)
		PlatformUnloadNetModule(2);
}

INT AdhocSession::Init()
{
	// The console's settling spin before the libraries start.
	volatile INT Spin = 0;
	// Spin is volatile so that the compiler must keep every store and cannot drop the loop.
	for (INT i = 0; i < 100000; i++)
		Spin = i;
	(void)Spin;
	// Stage is the Term stage that undoes a failure, -1 meaning none. If PlatformNetAdhocInit
	// fails, stage 5 stops ad hoc and then the network, and leaves ad hoc control alone.
	INT Stage = -1;
	if (PlatformNetInit(0x10000, 32, 4096, 32, 4096) < 0)
		Stage = 6;
	else if (PlatformNetAdhocInit() < 0)
		Stage = 5;
	else
	{
		// The product record: type 0, then the product code unterminated.
		BYTE Product[16] = {};
		memcpy(Product + 4, "ULUS93827", 9);
		// The handler is added only once the control library has started, as || stops at the first
		// failure; either failure gives stage 4.
		if (PlatformAdhocctlInit(8192, 48, Product) < 0 || PlatformAdhocctlAddHandler(&AdhocSession::OnControlEvent, nullptr) < 0)
			Stage = 4;
	}
	if (Stage >= 0)
	{
		Term(Stage);
		return 0;
	}
	LastEventValue.store(0);
	State.store(ADHOC_STATE_Initialised);
	bInitialised = 1;
	return 1;
}

void AdhocSession::Term(INT Stage)
{
	// The cases fall through on purpose and undo Init in reverse: the socket goes before ad hoc
	// control, and the network library goes last.
	switch (Stage)
	{
	case 0:
		DestroyPeers();
		[[fallthrough]];
	case 1:
		// -1 marks no socket, so a teardown without an open lobby skips the delete.
		if (Socket >= 0)
		{
			PlatformAdhocPdpDelete(Socket, 0);
			Socket = -1;
		}
		[[fallthrough]];
	case 4:
		StopWithRetries([] { return PlatformAdhocctlTerm(); });
		[[fallthrough]];
	case 5:
		StopWithRetries([] { return PlatformNetAdhocTerm(); });
		[[fallthrough]];
	case 6:
		StopWithRetries([] { return PlatformNetTerm(); });
		break;
	default:
		break;
	}
	Role = ADHOC_ROLE_None;
	bInitialised = 0;
}

void AdhocSession::ShutdownIfActive()
{
	// State keeps its value through Term, so bInitialised is what prevents a second teardown.
	if (State.load() != ADHOC_STATE_None && bInitialised)
		Term(0);
}

void AdhocSession::OnControlEvent(INT Event, INT Value, void*)
{
	// A static handler has no object of its own, so it reaches the session through TheSession. It
	// runs on the control thread and must keep to the atomic members.
	AdhocSession& S = TheSession;
	S.LastEventValue.store(Value);
	if (Event == 0 || Event == 2)
		S.State.store(ADHOC_STATE_Lost);
	else if (Event == 1)
	{
		AdhocAddress Local = {};
		const INT Error = PlatformNetGetLocalEtherAddr(Local.Mac);
		// On failure State stays as it was, and the error replaces the event's value.
		if (Error < 0)
		{
			S.LastEventValue.store(Error);
			return;
		}
		Local.Port = LobbyPort;
		// Six bytes of MAC and two of port fill one QWORD, so a single atomic store publishes the
		// address whole. It comes before State, so a thread that sees Connected also finds the new
		// address.
		QWORD Bits;
		memcpy(&Bits, &Local, sizeof(Bits));
		S.LocalAddressBits.store(Bits);
		S.State.store(ADHOC_STATE_Connected);
	}
}

AdhocAddress AdhocSession::GetLocalAddress() const
{
	const QWORD Bits = LocalAddressBits.load();
	AdhocAddress Out;
	memcpy(&Out, &Bits, sizeof(Out));
	return Out;
}

// The lobby's operations.

INT AdhocSession::OpenLobbySocket()
{
	const AdhocAddress Local = GetLocalAddress();
	const INT Id = PlatformAdhocPdpCreate(Local.Mac, Local.Port, SocketBufferSize, 0);
	if (Id < 0)
	{
		Term(2);
		return 0;
	}
	Socket = Id;
	DestroyHosts();
	Role = ADHOC_ROLE_Browsing;
	return 1;
}

INT AdhocSession::CloseLobbySocket()
{
	PlatformAdhocPdpDelete(Socket, 0);
	Socket = -1;
	Role = ADHOC_ROLE_None;
	return 1;
}

void AdhocSession::StartHosting(const TCHAR* Text)
{
	CopyText(AdvertisedText, 255, Text);
	// Without this, IsGameStarted would still report the start of an earlier game; JoinHost clears
	// it for the same reason.
	bGameStarted = 0;
	Role = ADHOC_ROLE_Hosting;
}

void AdhocSession::SetAdvertisedText(const TCHAR* Text)
{
	CopyText(AdvertisedText, 255, Text);
}

INT AdhocSession::JoinHost(const AdhocHostEntry* Host, const TCHAR* Name)
{
	Role = ADHOC_ROLE_Joined;
	bGameStarted = 0;
	CopyText(PlayerName, 15, Name ? Name : NoName);
	if (Host)
	{
		// The address is copied because Host may point into the host table, whose slots are wiped
		// when they expire.
		JoinedHost = Host->Address;
		bJoinedHostKnown = 1;
		if (AdhocHostEntry* Entry = FindHost(JoinedHost))
			Entry->LastHeard = PlatformMicroseconds32();
		// The first join goes out now, not at the next poll: the entry lives
		// one second from here, and a join that waited for this console's
		// next poll (up to half a second and a frame), then the host's
		// answer at its own poll, read at this console's poll after that,
		// came after that second whenever the two consoles polled nearly
		// together and the host's poll fell just after this one's: the
		// joined game was gone ("no longer available") a second after the
		// Cross.
		SendText(LobbyJoin, PlayerName, JoinedHost);
	}
	return 1;
}

void AdhocSession::ReturnToBrowsing()
{
	DestroyHosts();
	DestroyPeers();
	Role = ADHOC_ROLE_Browsing;
}

void AdhocSession::SendTo(const void* Data, INT Length, const AdhocAddress& To)
{
	// The result is not used. PollLobby repeats searches, joins and peer datagrams, so a lost one
	// is made up for at a later poll.
	PlatformAdhocPdpSend(Socket, To.Mac, To.Port, Data, Length, 0, 0);
}

void AdhocSession::Broadcast(const void* Data, INT Length)
{
	AdhocAddress All;
	PlatformNetEtherStrton("ff:ff:ff:ff:ff:ff", All.Mac);
	All.Port = LobbyPort;
	SendTo(Data, Length, All);
}

// Tables.

AdhocHostEntry* AdhocSession::FindHost(const AdhocAddress& Address)
{
	for (AdhocHostSlot& Slot : Hosts)
		if (Slot.Occupied && Slot.Entry.Address == Address)
			return &Slot.Entry;
	return nullptr;
}

AdhocPeerEntry* AdhocSession::FindPeer(const AdhocAddress& Address)
{
	for (AdhocPeerSlot& Slot : Peers)
		if (Slot.Occupied && Slot.Entry.Address == Address)
			return &Slot.Entry;
	return nullptr;
}

AdhocPeerEntry* AdhocSession::FindOrAddPeer(const AdhocAddress& Address, const TCHAR* Name, INT NameLength)
{
	// A known peer keeps the name it first came with. A new entry starts with LastHeard 0, so the
	// caller must stamp the time or the next ageing can drop it.
	if (AdhocPeerEntry* Found = FindPeer(Address))
		return Found;
	for (AdhocPeerSlot& Slot : Peers)
		if (!Slot.Occupied)
		{
			Slot.Entry = AdhocPeerEntry{};
			Slot.Entry.Address = Address;
			CopyBoundedText(Slot.Entry.Name, 15, Name, NameLength);
			Slot.Occupied = 1;
			return &Slot.Entry;
		}
	return nullptr;
}

void AdhocSession::NoteHost(const AdhocAddress& Address, const BYTE* Text, INT TextLength)
{
	AdhocHostEntry* Entry = FindHost(Address);
	// A new host takes the first free slot; while all eight are taken, it is ignored.
	if (!Entry)
		for (AdhocHostSlot& Slot : Hosts)
			if (!Slot.Occupied)
			{
				Slot.Entry = AdhocHostEntry{};
				Slot.Entry.Address = Address;
				Slot.Occupied = 1;
				Entry = &Slot.Entry;
				break;
			}
	if (!Entry)
		return;
	Entry->LastHeard = PlatformMicroseconds32();
	CopyBoundedText(Entry->Description, 255, Text, TextLength);
}

void AdhocSession::DestroyPeers()
{
	for (AdhocPeerSlot& Slot : Peers)
		Slot = AdhocPeerSlot{};
}

void AdhocSession::DestroyHosts()
{
	for (AdhocHostSlot& Slot : Hosts)
		Slot = AdhocHostSlot{};
}

void AdhocSession::ExpirePeers(DWORD Now)
{
	// Unsigned subtraction survives the clock's wrap: LastHeard 0xFFFFFF00 and Now 0x100 give
	// 0x200, an age of 512 us.
	for (AdhocPeerSlot& Slot : Peers)
		if (Slot.Occupied && Now - Slot.Entry.LastHeard > EntryLifetime)
			Slot = AdhocPeerSlot{};
}

void AdhocSession::ExpireHosts(DWORD Now)
{
	for (AdhocHostSlot& Slot : Hosts)
		if (Slot.Occupied && Now - Slot.Entry.LastHeard > EntryLifetime)
		{
			// This comes before the slot is cleared, since the comparison needs its address.
			// Afterwards GetJoinedHost gives null and the poll sends no more joins.
			if (bJoinedHostKnown && Slot.Entry.Address == JoinedHost)
				bJoinedHostKnown = 0;
			Slot = AdhocHostSlot{};
		}
}

// The poll.

INT AdhocSession::ReceiveFrom(BYTE* Buffer, INT Size, AdhocAddress& From)
{
	// Length goes in as the buffer's size and comes back as the datagram's. A negative result is
	// passed on, and PollLobby takes it as the end of the waiting datagrams.
	INT Length = Size;
	From = AdhocAddress{};
	const INT Result = PlatformAdhocPdpRecv(Socket, From.Mac, &From.Port, Buffer, &Length, 0, 1);
	return Result < 0 ? Result : Length;
}

void AdhocSession::SendText(BYTE Type, const TCHAR* Text, const AdhocAddress& To)
{
	// Text may have at most 255 characters, which with its zero fills the 256 bytes after the
	// type. "Bob" goes out as 5 bytes: type, three letters and the zero.
	BYTE Datagram[1 + 256];
	const INT Length = (INT)strlen(Text);
	Datagram[0] = Type;
	memcpy(Datagram + 1, Text, (size_t)Length + 1);
	SendTo(Datagram, Length + 2, To);
}

bool AdhocSession::ReceiveLobbyDatagram(const BYTE* Data, INT Length, const AdhocAddress& From)
{
	if (Length <= 0)
		return false;
	const BYTE Type = Data[0];
	const BYTE* Payload = Data + 1;
	const INT PayloadLength = Length - 1;
	switch (Type)
	{
	case LobbySearch:
		if (Role == ADHOC_ROLE_Hosting)
			SendText(LobbyHostInfo, AdvertisedText, From);
		return false;
	case LobbyHostInfo:
		if (Role == ADHOC_ROLE_Browsing)
			NoteHost(From, Payload, PayloadLength);
		return false;
	case LobbyJoin:
		if (Role == ADHOC_ROLE_Hosting)
		{
			// A repeated join finds its own entry again and gets another accept, which keeps this
			// host from expiring in the joiner's table.
			if (AdhocPeerEntry* Peer = FindOrAddPeer(From, (const TCHAR*)Payload, PayloadLength))
			{
				Peer->LastHeard = PlatformMicroseconds32();
				SendText(LobbyAccept, AdvertisedText, From);
			}
			else
			{
				const BYTE Refuse = LobbyRefuse;
				SendTo(&Refuse, 1, From);
			}
		}
		return false;
	default:
		break;
	}
	// The joined host's datagrams.
	if (Type > LobbyStart || Role != ADHOC_ROLE_Joined || !bJoinedHostKnown || !(From == JoinedHost))
		return false;
	AdhocHostEntry* Host = FindHost(From);
	if (!Host)
		return false;
	switch (Type)
	{
	case LobbyAccept:
		Host->LastHeard = PlatformMicroseconds32();
		CopyBoundedText(Host->Description, 255, Payload, PayloadLength);
		break;
	case LobbyRefuse:
		// Role stays Joined, but with the flag clear no more joins go out and the host's later
		// datagrams are dropped.
		bJoinedHostKnown = 0;
		break;
	case LobbyPeers:
		// Only whole addresses are read: a payload of 6 bytes gives one, 13 give two with the last
		// byte unused, and 0 give none.
		for (INT At = 0; At + 6 <= PayloadLength; At += 6)
		{
			AdhocAddress Peer;
			memcpy(Peer.Mac, Payload + At, 6);
			// The datagram carries only the MAC, so the port is filled in to complete the address
			// that FindPeer compares.
			Peer.Port = LobbyPort;
			if (AdhocPeerEntry* Entry = FindOrAddPeer(Peer, NoName, 7))
				Entry->LastHeard = PlatformMicroseconds32();
		}
		break;
	case LobbyStart:
		bGameStarted = 1;
		return true;
	}
	return false;
}

void AdhocSession::PollLobby()
{
	if (PlatformMicroseconds32() - LastPollTime <= PollInterval)
		return;
	BYTE Buffer[LobbyDatagramMax];
	for (;;)
	{
		AdhocAddress From;
		// An empty datagram is passed over like any other that means
		// nothing: only the end of what waits ends the loop.
		const INT Length = ReceiveFrom(Buffer, sizeof(Buffer), From);
		if (Length < 0)
			break;
		// The host's start ends the poll at once: no ageing, no sending,
		// and the next poll is due at once.
		if (ReceiveLobbyDatagram(Buffer, Length, From))
			return;
	}
	// The time is read after the receive loop. An earlier reading could lie before a fresh
	// LastHeard, and the unsigned age would then wrap to a huge value and drop the entry.
	const DWORD Now = PlatformMicroseconds32();
	ExpirePeers(Now);
	ExpireHosts(Now);
	switch (Role)
	{
	case ADHOC_ROLE_Browsing:
	{
		const BYTE Search = LobbySearch;
		Broadcast(&Search, 1);
		break;
	}
	case ADHOC_ROLE_Joined:
		// Tested after the ageing, so no join goes to a host that has just refused or expired.
		if (bJoinedHostKnown)
			SendText(LobbyJoin, PlayerName, JoinedHost);
		break;
	case ADHOC_ROLE_Hosting:
		for (AdhocPeerSlot& Slot : Peers)
			if (Slot.Occupied)
			{
				BYTE Datagram[7] = {LobbyPeers};
				memcpy(Datagram + 1, Slot.Entry.Address.Mac, 6);
				SendTo(Datagram, sizeof(Datagram), Slot.Entry.Address);
			}
		break;
	default:
		break;
	}
	// The clock is read again so that the interval runs from the end of this poll's sending.
	LastPollTime = PlatformMicroseconds32();
}
