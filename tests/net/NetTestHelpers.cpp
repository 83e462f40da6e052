/*
 * Builds test datagrams bit by bit: the packet id, the acknowledgements and bunches in the order
 * given, then an end marker and padding.
 */
#include "tests/net/NetTestHelpers.h"

std::vector<BYTE> LinesPayload(const std::vector<std::string>& Lines)
{
	FBitWriter Writer(1024 * 1024);
	for (const std::string& Line : Lines)
	{
		FString Text(Line.c_str());
		Writer << Text;
	}
	return std::vector<BYTE>(Writer.GetData(), Writer.GetData() + Writer.GetNumBytes());
}

std::vector<BYTE> WireDatagram(INT PacketId, const std::vector<FWireItem>& Items, INT MaxPacketSize)
{
	FBitWriter W(MaxPacketSize * 8 * 4);
	W.WriteInt((DWORD)PacketId, 16384);
	for (const FWireItem& Item : Items)
	{
		W.WriteBit(Item.bAck ? 1 : 0);
		if (Item.bAck)
		{
			W.WriteInt((DWORD)Item.AckId, 16384);
			continue;
		}
		const BYTE Control = (Item.bOpens || Item.bCloses) ? 1 : 0;
		W.WriteBit(Control);
		if (Control)
		{
			W.WriteBit(Item.bOpens);
			W.WriteBit(Item.bCloses);
		}
		W.WriteBit(Item.bReliable);
		W.WriteInt((DWORD)Item.Index, 2047);
		if (Item.bReliable)
			W.WriteInt((DWORD)Item.Sequence, 1024);
		if (Item.bReliable || Item.bOpens)
			W.WriteInt((DWORD)Item.Type, 8);
		// With two payload bytes, -1 sends 16 bits and 3 sends only three; a count set by hand
		// must not exceed what Payload holds.
		const INT Bits = Item.PayloadBits >= 0 ? Item.PayloadBits : (INT)Item.Payload.size() * 8;
		W.WriteInt((DWORD)Bits, (DWORD)MaxPacketSize * 8);
		if (Bits)
			W.SerializeBits((void*)Item.Payload.data(), Bits);
	}
	// The last set bit marks where the items end: 21 bits become 22 with the marker, then two
	// zeros fill the third byte.
	W.WriteBit(1);
	while (W.GetNumBits() & 7)
		W.WriteBit(0);
	return std::vector<BYTE>(W.GetData(), W.GetData() + W.GetNumBytes());
}
