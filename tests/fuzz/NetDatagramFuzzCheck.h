#pragma once
// The checks the network datagram fuzz target runs on one input; the
// corpus replay test runs the same ones. An input is a run of datagrams,
// each a length byte (0 to 255) and that many bytes, cut short at the
// input's end. A fresh pair of connections is made, the client's "HELLO"
// opens the server's control channel, and each datagram goes to the
// server's connection, with a frame of both drivers after it. Whatever the
// bytes, the server's channel table must stay consistent and every
// channel's queues within their bounds.
#include "tests/support/TestNetTransport.h"

#include <cstdint>

inline const char* CheckNetTables(UNetConnection* C)
{
	if (!C)
		return nullptr;
	for (INT i = 0; i < C->OpenChannelList.Num; i++)
	{
		UChannel* Channel = C->OpenChannelList[i];
		if (!Channel || Channel->ChannelIndex < 0 || Channel->ChannelIndex >= MaxChannels)
			return "a listed channel outside the table";
		if (C->ChannelTable[Channel->ChannelIndex] != Channel)
			return "a listed channel not at its index";
		if (Channel->Connection != C)
			return "a channel of another connection";
		INT Queued = 0;
		INT Last = -MAXINT - 1;
		for (FInBunch* In = Channel->InQueue; In; In = In->NextBunch, Queued++)
		{
			if (In->Sequence <= Last)
				return "the early queue is out of order";
			Last = In->Sequence;
		}
		if (Queued != Channel->InQueueCount || Queued > ReliableQueueLimit + 1)
			return "the early queue's count is wrong or unbounded";
		INT Out = 0;
		for (FOutBunch* Bunch = Channel->OutQueue; Bunch; Bunch = Bunch->NextBunch)
			Out++;
		if (Out != Channel->OutQueueCount)
			return "the sent queue's count is wrong";
	}
	for (INT i = 0; i < MaxChannels; i++)
		if (C->ChannelTable[i] && C->OpenChannelList.FindItem(C->ChannelTable[i]) == INDEX_NONE)
			return "a channel in the table but not in the list";
	if (C->OutgoingPacket.GetNumBits() > C->MaxPacketSize * 8)
		return "the outgoing packet outgrew its size";
	return nullptr;
}

// Null when every rule holds, else what broke. The network classes must be
// registered.
inline const char* RunNetDatagramFuzzInput(const uint8_t* Bytes, size_t Size)
{
	FTestNetLink Link(1);
	Link.ClientControl()->Serialize("HELLO", NAME_Log);
	Link.Step(0.05f);
	Link.Step(0.05f);
	if (!Link.Server->ChannelTable[0])
		return "the control channel did not open";
	size_t Pos = 0;
	while (Pos < Size)
	{
		const size_t Length = Bytes[Pos++];
		const size_t Take = Length < Size - Pos ? Length : Size - Pos;
		// A copy of just those bytes, so that a read past them is seen.
		std::vector<uint8_t> Datagram(Bytes + Pos, Bytes + Pos + Take);
		Pos += Take;
		// A connection that closed went at the last dispatch: nothing more
		// reaches the server then.
		UNetConnection* Server = Link.ServerDriver->ClientConnections.Num ? Link.ServerDriver->ClientConnections[0] : nullptr;
		if (!Server)
			break;
		Server->ProcessDatagram(Datagram.empty() ? nullptr : Datagram.data(), (INT)Datagram.size());
		if (const char* Fault = CheckNetTables(Link.ServerDriver->ClientConnections.Num ? Link.ServerDriver->ClientConnections[0] : nullptr))
			return Fault;
		Link.Step(0.05f);
		if (const char* Fault = CheckNetTables(Link.ServerDriver->ClientConnections.Num ? Link.ServerDriver->ClientConnections[0] : nullptr))
			return Fault;
		if (const char* Fault = CheckNetTables(Link.ClientDriver->ServerConnection))
			return Fault;
	}
	return nullptr;
}
