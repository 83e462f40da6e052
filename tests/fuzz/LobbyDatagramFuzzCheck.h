#pragma once
// The checks the lobby datagram fuzz target runs on one input; the corpus
// replay test runs the same ones. An input's first byte chooses the
// session's role (browsing, joined to a host, hosting); the rest is a run
// of datagrams, each a sender byte (one of four consoles, the first being
// the joined host), a two-byte length (low byte first, at most 1024) and
// that many bytes, cut short at the input's end. Each datagram goes to a
// fresh session's lobby as the poll hands it over. Whatever the bytes,
// every text in the tables must stay terminated within its field and the
// tables within their slots.
#include "net/adhoc/AdhocSession.h"

#include <cstdint>
#include <cstring>

inline const char* CheckLobbyTables(AdhocSession& S)
{
	for (INT i = 0; i < AdhocSession::HostSlots; i++)
	{
		const AdhocHostSlot& Slot = S.GetHostTable()[i];
		if (Slot.Occupied > 1)
			return "a host slot's flag is not 0 or 1";
		if (Slot.Occupied && strnlen(Slot.Entry.Description, sizeof(Slot.Entry.Description)) >= sizeof(Slot.Entry.Description))
			return "a host description without its terminator";
	}
	const AdhocPeerSlot& Peer = S.GetPeerTable()[0];
	if (Peer.Occupied && strnlen(Peer.Entry.Name, sizeof(Peer.Entry.Name)) >= sizeof(Peer.Entry.Name))
		return "a peer name without its terminator";
	if (strnlen(S.GetAdvertisedText(), 256) >= 256 || strnlen(S.GetPlayerName(), 16) >= 16)
		return "the session's own texts lost their terminators";
	if (S.GetRole() < ADHOC_ROLE_None || S.GetRole() > ADHOC_ROLE_Hosting)
		return "an unknown role";
	return nullptr;
}

// Null when every rule holds, else what broke.
inline const char* RunLobbyDatagramFuzzInput(const uint8_t* Bytes, size_t Size)
{
	if (Size == 0)
		return nullptr;
	AdhocAddress Senders[4] = {};
	for (INT i = 0; i < 4; i++)
	{
		const BYTE Mac[6] = {0x02, 0x00, 0x7F, 0x00, 0x00, (BYTE)(40 + i)};
		memcpy(Senders[i].Mac, Mac, 6);
		Senders[i].Port = AdhocSession::LobbyPort;
	}
	AdhocSession S;
	S.ReturnToBrowsing();
	switch (Bytes[0] % 3)
	{
	case 1:
	{
		const BYTE Info[] = {LobbyHostInfo, 'H', 0};
		S.ReceiveLobbyDatagram(Info, sizeof(Info), Senders[0]);
		S.JoinHost(&S.GetHostTable()[0].Entry, "Bob");
		break;
	}
	case 2:
		S.StartHosting("M01_BEACH?Name=A?Joined=0");
		break;
	default:
		break;
	}
	size_t At = 1;
	while (At + 3 <= Size)
	{
		const AdhocAddress& From = Senders[Bytes[At] % 4];
		size_t Length = (size_t)(Bytes[At + 1] | (Bytes[At + 2] << 8)) % (AdhocSession::LobbyDatagramMax + 1);
		At += 3;
		if (Length > Size - At)
			Length = Size - At;
		if (Length == 0)
			continue;
		// The datagram in a buffer of its own size, as a receive leaves it.
		BYTE Datagram[AdhocSession::LobbyDatagramMax];
		memcpy(Datagram, Bytes + At, Length);
		At += Length;
		S.ReceiveLobbyDatagram(Datagram, (INT)Length, From);
		if (const char* Fault = CheckLobbyTables(S))
			return Fault;
	}
	return nullptr;
}
