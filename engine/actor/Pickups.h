#pragma once
#include "engine/actor/Actor.h"

// Things lying in the world for a pawn to pick up: pickups, ammunition
// pickups and stationary weapons.
class APickup : public AActor
{
	DECLARE_CLASS(APickup, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/PickupMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Online (InventoryReplication.cpp): its native replication list.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	APickup()
	{}

	// Registration with the route graph (engine/pawn/PickupNavigation.cpp):
	// the nearest navigation point caches the pickup, so that the
	// inventory search finds it there.
	void AddToNavigation();
	void RemoveFromNavigation();
	DECLARE_NATIVE(execAddToNavigation)
	DECLARE_NATIVE(execRemoveFromNavigation)
};

struct FNativeRow;
// The pickup's route-graph natives by name.
FNativeRow* FindPickupNavigationNative(const TCHAR* Name);

class AAmmo : public APickup
{
	DECLARE_CLASS(AAmmo, APickup, UObject)
public:
	static const FNativeMemberList MemberList;
	AAmmo()
	{}
};

// The pickup that gives a weapon.
class AWeaponPickup : public APickup
{
	DECLARE_CLASS(AWeaponPickup, APickup, UObject)
public:
	static const FNativeMemberList MemberList;
	AWeaponPickup()
	{}
};

class AStationaryWeapons : public APickup
{
	DECLARE_CLASS(AStationaryWeapons, APickup, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/StationaryWeaponsMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// Online (InventoryReplication.cpp): its native replication list.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	// Online (InfoNetUpdates.cpp), after a received update: a changed
	// activation state sends
	// "Activated" (to a non-zero state) or "Deactivated", once per change.
	void ApplyNetUpdate() override;
	AStationaryWeapons()
	{}
};
