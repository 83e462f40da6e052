#pragma once
#include "engine/actor/Pickups.h"

class APawn;

// The game's weapon lying in the level ("jexWeaponPickup" of "jexBase"):
// its script touches, gives and respawns; native code says whether a pawn
// may take it now and where an AI soldier walks to fetch it.
//
// A pawn may take it a second after it came into the level (DropTime),
// unless it is a game pawn going for another pickup, already carries an
// item of exactly the pickup's InventoryType that is a weapon, or the
// pickup's rule says no: rule 0 lets only a pawn carrying at most one
// weapon counted against the carry limit take it, rule 1 anyone, rule 2
// no one. The count walks at most as many items as the inventory search,
// so that a chain a damaged package closes into a loop ends.
class AjexWeaponPickup : public AWeaponPickup
{
	DECLARE_CLASS(AjexWeaponPickup, AWeaponPickup, UObject)
public:
#define NATIVE_MEMBER_FILE "game/weapons/WeaponPickupMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexWeaponPickup()
	{}

	enum EPickupRule : BYTE
	{
		PICKUP_CarryLimit = 0,
		PICKUP_Anyone = 1,
		PICKUP_NoOne = 2,
	};
	// Seconds after DropTime before anyone may take it; how near a
	// navigation point must lie to be the place to fetch it from.
	static constexpr FLOAT PickupDelay = 1.f;
	static constexpr FLOAT PickupPointRange = 10000.f;

	// Frees the pickup's list with the actor.
	void Destroy() override;

	bool CheckIfPickupValid(APawn* Taker);
	// The navigation point (or light record) of the level's list nearest to
	// the pickup, strictly within PickupPointRange, the first of equals;
	// none when no point is that near.
	UActorLite* GetPickupPoint();

	DECLARE_NATIVE(execCheckIfPickupValid)
	DECLARE_NATIVE(execGetPickupPoint)
};
