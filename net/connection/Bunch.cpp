/*
 * Sizes a bunch from its channel's connection and routes the names and object references inside it
 * through that connection's package map. An outgoing bunch finds the map through its channel,
 * while an incoming one holds the connection itself. Without a map, writing adds no bits, and
 * reading takes none and yields None or null.
 */
#include "net/connection/Bunch.h"
#include "net/channel/Channel.h"
#include "net/connection/NetConnection.h"

namespace
{
	INT PayloadBits(UChannel* Channel)
	{
		// A MaxPacketSize of 512 gives 512 * 8 - 97 = 3999 bits; while it is still 0 the sum is
		// -97, which the next line turns into 0.
		const INT Bits = Channel && Channel->Connection ? Channel->Connection->MaxPacketSize * 8 - UNetConnection::MaxBunchHeaderBits : 0;
		return Bits > 0 ? Bits : 0;
	}

	UPackageMap* ChannelMap(UChannel* Channel)
	{
		return Channel && Channel->Connection ? Channel->Connection->PackageMap : nullptr;
	}
}

FOutBunch::FOutBunch(UChannel* InChannel, INT bInCloses, INT InSlot)
	: FBitWriter(PayloadBits(InChannel), InSlot),
	  OwnerChannel(InChannel),
	  ChannelIndex(InChannel ? InChannel->ChannelIndex : 0),
	  ChannelType(InChannel ? InChannel->ChannelType : 0),
	  bCloses((BYTE)(bInCloses ? 1 : 0))
{
	// The extra place lets a close still queue when ordinary bunches have filled the limit.
	if (InChannel && InChannel->OutQueueCount >= ReliableQueueLimit + (bInCloses ? 1 : 0))
		SetOverflowed();
}

FArchive& FOutBunch::SerializeName(FName& Name)
{
	if (UPackageMap* Map = ChannelMap(OwnerChannel))
		Map->SerializeName(*this, Name);
	return *this;
}

FArchive& FOutBunch::SerializeObjectRef(UObject*& Object)
{
	if (UPackageMap* Map = ChannelMap(OwnerChannel))
		Map->SerializeObject(*this, UObject::GetClassObject(), Object);
	return *this;
}

FInBunch::FInBunch(UNetConnection* InConnection, INT InSlot)
	: FBitReader(nullptr, 0, InSlot),
	  OwnerConnection(InConnection)
{
	MaxSerializeSize = MaxStringLength;
}

FArchive& FInBunch::SerializeName(FName& Name)
{
	if (OwnerConnection && OwnerConnection->PackageMap)
		OwnerConnection->PackageMap->SerializeName(*this, Name);
	else
		Name = FName(NAME_None);
	return *this;
}

FArchive& FInBunch::SerializeObjectRef(UObject*& Object)
{
	if (OwnerConnection && OwnerConnection->PackageMap)
		OwnerConnection->PackageMap->SerializeObject(*this, UObject::GetClassObject(), Object);
	else
		Object = nullptr;
	return *this;
}
