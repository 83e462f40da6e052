#pragma once
// Hand-made datagrams for the network tests, written field by field as the
// wire format lays them out (independently of the connection's own
// writer), and a fixture with the network classes registered.
#include "net/channel/ControlChannel.h"
#include "tests/support/ObjectFixture.h"
#include "tests/support/PackageFixture.h"
#include "tests/support/TestNetTransport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// One item of a hand-made packet.
struct FWireItem
{
	bool bAck = false;
	INT AckId = 0;
	BYTE bOpens = 0, bCloses = 0, bReliable = 0;
	INT Index = 0, Sequence = 0, Type = 0;
	std::vector<BYTE> Payload; // whole bytes
	INT PayloadBits = -1;      // -1: all the bytes
};

inline FWireItem WireAck(INT Id)
{
	FWireItem Item;
	Item.bAck = true;
	Item.AckId = Id;
	return Item;
}

// A reliable bunch whose payload is the given lines, each as a string.
std::vector<BYTE> LinesPayload(const std::vector<std::string>& Lines);

inline FWireItem WireLines(INT Index, INT Sequence, const std::vector<std::string>& Lines, BYTE bOpens = 0)
{
	FWireItem Item;
	Item.bReliable = 1;
	Item.bOpens = bOpens;
	Item.Index = Index;
	Item.Sequence = Sequence;
	Item.Type = CHANNEL_Control;
	Item.Payload = LinesPayload(Lines);
	return Item;
}

// The datagram of a packet with these items (MaxPacketSize 1444).
std::vector<BYTE> WireDatagram(INT PacketId, const std::vector<FWireItem>& Items, INT MaxPacketSize = 1444);

// Registers the network classes on a fresh object system.
class NetTest : public ::testing::Test
{
protected:
	void SetUp() override { StartNetClasses(); }
};
