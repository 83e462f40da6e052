#pragma once
#include "engine/actor/Actor.h"

// Things lying in the world for a pawn to pick up: pickups, ammunition
// pickups and stationary weapons.
class APickup : public AActor
{
	DECLARE_CLASS(APickup, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	APickup()
	{}
};

class AAmmo : public APickup
{
	DECLARE_CLASS(AAmmo, APickup, UObject)
public:
	static const FNativeMemberList MemberList;
	AAmmo()
	{}
};

class AStationaryWeapons : public APickup
{
	DECLARE_CLASS(AStationaryWeapons, APickup, UObject)
public:
	static const FNativeMemberList MemberList;
	AStationaryWeapons()
	{}
};
