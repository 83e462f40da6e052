#pragma once
#include "core/serialize/BitArchive.h"

class UChannel;
class UNetConnection;

// One unit of channel data to send: its bits are the payload the channel
// wrote; the header fields are filled when it is sent. Names and objects
// inside it travel as package-map indices.
class FOutBunch : public FBitWriter
{
public:
	FOutBunch* NextBunch = nullptr;
	UChannel* OwnerChannel = nullptr;
	FLOAT SentTime = 0.f;
	INT bAcked = 0;
	INT ChannelIndex = 0;
	INT ChannelType = 0;
	INT Sequence = 0;
	INT PacketNumber = 0;
	BYTE bOpens = 0;
	BYTE bCloses = 0;
	BYTE bReliable = 0;

	// An empty bunch (the connection's copy of its last one).
	FOutBunch() {}
	// A bunch for the channel with room for the connection's largest
	// payload (MaxPacketSize * 8 - 97 bits). Born with its error flag set
	// when the channel already waits for ReliableQueueLimit acknowledgements
	// (one more for a closing bunch): senders drop a bunch in error.
	FOutBunch(UChannel* InChannel, INT bInCloses, INT InSlot = 0);
	FOutBunch(const FOutBunch& Other) = default;
	FOutBunch& operator=(const FOutBunch& Other) = default;

	FArchive& SerializeName(FName& Name) override;
	FArchive& SerializeObjectRef(UObject*& Object) override;
};

// One received bunch: its bits are the payload. A string longer than
// MaxStringLength characters read from it sets its error and critical
// error flags.
class FInBunch : public FBitReader
{
public:
	static constexpr INT MaxStringLength = 10000;

	INT PacketNumber = 0;
	FInBunch* NextBunch = nullptr;
	UNetConnection* OwnerConnection = nullptr;
	INT ChannelIndex = 0;
	INT ChannelType = 0;
	INT Sequence = 0;
	BYTE bOpens = 0;
	BYTE bCloses = 0;
	BYTE bReliable = 0;

	explicit FInBunch(UNetConnection* InConnection, INT InSlot = 0);
	FInBunch(const FInBunch& Other) = default;

	FArchive& SerializeName(FName& Name) override;
	FArchive& SerializeObjectRef(UObject*& Object) override;
};
