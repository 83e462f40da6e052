#include "engine/actor/Pickups.h"

IMPLEMENT_CLASS(APickup, "Engine", "Pickup", CF_NativeReplication)
IMPLEMENT_CLASS(AAmmo, "Engine", "Ammo", 0)
IMPLEMENT_CLASS(AStationaryWeapons, "Engine", "StationaryWeapons", CF_NativeReplication)

NATIVE_EMPTY_MEMBER_LIST(APickup, "Pickup")
NATIVE_EMPTY_MEMBER_LIST(AAmmo, "Ammo")
NATIVE_EMPTY_MEMBER_LIST(AStationaryWeapons, "StationaryWeapons")
