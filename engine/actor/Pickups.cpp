/*
 * Registers the pickup classes and gives each its native member list, empty for AAmmo and
 * AWeaponPickup.
 */
#include "engine/actor/Pickups.h"

// CF_NativeReplication marks the two classes here that declare a GetOptimizedRepList of their own;
// the other two inherit APickup's.
IMPLEMENT_CLASS(APickup, "Engine", "Pickup", CF_NativeReplication)
IMPLEMENT_CLASS(AAmmo, "Engine", "Ammo", 0)
IMPLEMENT_CLASS(AWeaponPickup, "Engine", "WeaponPickup", 0)
IMPLEMENT_CLASS(AStationaryWeapons, "Engine", "StationaryWeapons", CF_NativeReplication)

#define NATIVE_MEMBER_CLASS APickup
#define NATIVE_MEMBER_NAME "Pickup"
#define NATIVE_MEMBER_FILE "engine/actor/PickupMembers.inc"
#include "core/object/NativeMemberRows.inc"
NATIVE_EMPTY_MEMBER_LIST(AAmmo, "Ammo")
NATIVE_EMPTY_MEMBER_LIST(AWeaponPickup, "WeaponPickup")
#define NATIVE_MEMBER_CLASS AStationaryWeapons
#define NATIVE_MEMBER_NAME "StationaryWeapons"
#define NATIVE_MEMBER_FILE "engine/actor/StationaryWeaponsMembers.inc"
#define NATIVE_EVENT_FILE "engine/actor/StationaryWeaponsEvents.inc"
#include "core/object/NativeMemberRows.inc"
