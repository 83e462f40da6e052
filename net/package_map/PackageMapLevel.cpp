/*
 * Turns object references into bits and back for one connection. Both map classes forward to the
 * shared functions below, which send an actor spawned at run time as its channel's index and other
 * objects as their index in the package map. UPackageMapSrv also takes its list and ranges from a
 * master map in Copy, and numbers names through that master from then on.
 */
#include "net/package_map/PackageMapLevel.h"
#include "engine/actor/Actor.h"
#include "net/channel/Channel.h"
#include "net/connection/NetConnection.h"

IMPLEMENT_CLASS(UPackageMapLevel, "Engine", "PackageMapLevel", CF_Transient)
IMPLEMENT_CLASS(UPackageMapSrv, "Engine", "PackageMapSrv", CF_Transient)

namespace
{
	// An actor the peer cannot have from the map: spawned at run time, so
	// named by its channel.
	bool IsDynamicActor(UObject* Object)
	{
		if (!Object || !Object->IsA(AActor::GetClassObject()))
			return false;
		AActor* Actor = (AActor*)Object;
		// Either flag is enough to count the actor as part of the map; only one with neither needs
		// a channel.
		return !(Actor->ActorFlags2 & (AActor::bStatic | AActor::bNoDestroy));
	}

	UChannel* ActorChannel(UNetConnection* Connection, UObject* Actor)
	{
		if (!Connection)
			return nullptr;
		UChannel** Found = Connection->ActorChannelMap.Find((AActor*)Actor);
		return Found ? *Found : nullptr;
	}

	// The actor an actor channel replicates.
	UObject* ChannelActor(UNetConnection* Connection, UChannel* Channel)
	{
		// The table is keyed by actor, so finding the actor of a channel means walking its
		// entries.
		for (TMap<AActor*, UChannel*>::TIterator It(Connection->ActorChannelMap); It; ++It)
			if (It.Value() == Channel)
				return (UObject*)It.Key();
		return nullptr;
	}

	UBOOL CanSerializeLevelObject(UNetConnection* Connection, UObject* Object)
	{
		return !IsDynamicActor(Object) || ActorChannel(Connection, Object) != nullptr;
	}

	UBOOL SerializeLevelObject(UPackageMap* Map, UNetConnection* Connection, FArchive& Ar, UClass* InClass, UObject*& Object)
	{
		if (Ar.IsLoading)
		{
			Object = nullptr;
			BYTE Flag = 0;
			Ar.SerializeBits(&Flag, 1);
			if (Flag)
			{
				DWORD Index = 0;
				Ar.SerializeInt(Index, MaxChannels);
				// Index 0 stands for no object, so slot 0, the control channel, is not looked up.
				if (Index != 0 && !Ar.IsError && Connection)
				{
					UChannel* Channel = Connection->ChannelTable[Index];
					if (Channel && Channel->ChannelType == CHANNEL_Actor && !Channel->Closing)
						Object = ChannelActor(Connection, Channel);
				}
			}
			else
			{
				DWORD Index = 0;
				// The limit must equal the one the writer used, since it decides how many bits the
				// number takes; a different one would put the rest of the data out of step.
				Ar.SerializeInt(Index, (DWORD)Map->GetMaxObjectIndex());
				if (!Ar.IsError)
					Object = Map->IndexToObject((INT)Index, 1);
			}
			// An object of the wrong class becomes null only after its bits were read, so the
			// archive is in the right place for the next value.
			if (Object && InClass && !Object->IsA(InClass))
				Object = nullptr;
			return 1;
		}

		BYTE Flag = 1;
		if (IsDynamicActor(Object))
		{
			Ar.SerializeBits(&Flag, 1);
			UChannel* Channel = ActorChannel(Connection, Object);
			DWORD Index = Channel ? (DWORD)Channel->ChannelIndex : 0;
			Ar.SerializeInt(Index, MaxChannels);
			// The bits are written in either case, with index 0 when there is no channel. The
			// result tells the caller whether the peer has acknowledged the channel and can
			// resolve the index.
			return Channel && Channel->OpenAcknowledged;
		}
		const INT NetIndex = Object ? Map->ObjectToIndex(Object) : INDEX_NONE;
		if (NetIndex != INDEX_NONE)
		{
			Flag = 0;
			Ar.SerializeBits(&Flag, 1);
			DWORD Index = (DWORD)NetIndex;
			Ar.SerializeInt(Index, (DWORD)Map->GetMaxObjectIndex());
			return 1;
		}
		// Null, or an object outside the map: sent as no object.
		DWORD None = 0;
		// Flag is still 1 here, so this writes channel index 0, which the reading branch takes as
		// null.
		Ar.SerializeBits(&Flag, 1);
		Ar.SerializeInt(None, MaxChannels);
		return 1;
	}
}

UBOOL UPackageMapLevel::CanSerializeObject(UObject* Object)
{
	return CanSerializeLevelObject(Connection, Object);
}

UBOOL UPackageMapLevel::SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Object)
{
	return SerializeLevelObject(this, Connection, Ar, InClass, Object);
}

UBOOL UPackageMapSrv::CanSerializeObject(UObject* Object)
{
	return CanSerializeLevelObject(Connection, Object);
}

UBOOL UPackageMapSrv::SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Object)
{
	return SerializeLevelObject(this, Connection, Ar, InClass, Object);
}

void UPackageMapSrv::Serialize(FArchive& Ar)
{
	UPackageMap::Serialize(Ar);
	Ar.SerializeObjectRef((UObject*&)MasterMap);
}

UBOOL UPackageMapSrv::SerializeName(FArchive& Ar, FName& Name)
{
	// The master's numbers, bounded by this map's own count (a peer with an
	// older generation may see fewer names: those it lacks go as no name).
	return SerializeNameThrough(Ar, Name, MasterMap ? MasterMap->NameIndices : NameIndices);
}

void UPackageMapSrv::Compute()
{
	ComputeRanges(false);
	NameIndices.Empty();
}

void UPackageMapSrv::Copy(UPackageMap* Other)
{
	// Null is ignored, and so is the map itself, which would otherwise become its own master.
	if (!Other || Other == this)
		return;
	MasterMap = Other;
	List = Other->List;
	LinkerMap = Other->LinkerMap;
	MaxObjectIndex = Other->MaxObjectIndex;
	MaxNameIndex = Other->MaxNameIndex;
	ShareClassCaches(Other);
	// SerializeName uses the master's table once MasterMap is set, so this map's own numbers are
	// dropped.
	NameIndices.Empty();
}
