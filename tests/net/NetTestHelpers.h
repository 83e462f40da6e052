#pragma once
// Hand-made datagrams for the network tests, written field by field as the
// wire format lays them out (independently of the connection's own
// writer), and a fixture with the network classes registered.
#include "core/base/OutputDevice.h"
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

// Keeps every line written to it (a log or the warning log in a test's
// place).
class FRecordedLines : public FFeedbackContext
{
public:
	std::vector<std::string> Lines;
	UBOOL YesNo(const TCHAR* Question) override
	{
		(void)Question;
		return 0;
	}
	void Serialize(const TCHAR* Text, EName Event) override
	{
		(void)Event;
		Lines.push_back(Text);
	}
	INT CountWith(const std::string& Needle) const
	{
		INT Count = 0;
		for (const std::string& Line : Lines)
			Count += Line.find(Needle) != std::string::npos;
		return Count;
	}
};

// Puts Lines in the place of the warning log for one scope.
class FWarningsInto
{
public:
	explicit FWarningsInto(FRecordedLines& Lines) : Saved(GlobalWarn) { GlobalWarn = &Lines; }
	~FWarningsInto() { GlobalWarn = Saved; }

private:
	FFeedbackContext* Saved;
};

// Registers the network classes on a fresh object system.
class NetTest : public ::testing::Test
{
protected:
	void SetUp() override { StartNetClasses(); }
};
