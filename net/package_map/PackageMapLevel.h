#pragma once
#include "core/object/CoreClasses.h"

class UNetConnection;

// The package map of one connection: besides the objects of the shared
// packages it names the actors the server spawned by the channel that
// replicates them. On the wire an object reference is a flag bit and then
// either a channel index below MaxChannels (flag 1; 0 is no object) or an
// object net index below MaxObjectIndex (flag 0).
class UPackageMapLevel : public UPackageMap
{
	DECLARE_CLASS(UPackageMapLevel, UPackageMap, UObject)
public:
	UNetConnection* Connection = nullptr;

	UPackageMapLevel() {}
	// Null, non-actors, and actors that come with the map (static or never
	// deleted) always; other actors once they have a channel.
	UBOOL CanSerializeObject(UObject* Object) override;
	// Writing answers whether the peer will resolve the reference: not yet
	// for an actor whose channel is unopened or unacknowledged. Reading
	// gives null for what does not resolve, or is not of InClass.
	UBOOL SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Object) override;
	INT GetMaxObjectIndex() override { return MaxObjectIndex; }
};

// The map a server gives each accepted connection: a copy of the driver's
// master map that numbers names through the master's name table instead
// of a table of its own.
// For object references it behaves as the level map.
class UPackageMapSrv : public UPackageMap
{
	DECLARE_CLASS(UPackageMapSrv, UPackageMap, UObject)
public:
	UNetConnection* Connection = nullptr;
	UPackageMap* MasterMap = nullptr;

	UPackageMapSrv() {}
	UBOOL CanSerializeObject(UObject* Object) override;
	UBOOL SerializeObject(FArchive& Ar, UClass* InClass, UObject*& Object) override;
	INT GetMaxObjectIndex() override { return MaxObjectIndex; }
	void Serialize(FArchive& Ar) override;
	UBOOL SerializeName(FArchive& Ar, FName& Name) override;
	// The ranges only: the names stay the master's.
	void Compute() override;
	// Keeps the master; takes its list, ranges and class caches.
	void Copy(UPackageMap* Other) override;
};
