#pragma once
#include "engine/actor/Actor.h"

// Everything a pawn carries (weapons, ammunition, power-ups), what it shows
// of a carried item on its body, and a weapon's fire modes. Their values
// are their script parts'; the drawing and the weapon chain come with the
// weapons.
class AWeapon;

// The mark an item keeps while the weapon chain's walk passes through it,
// so that a chain that comes back on itself is walked once.
struct FInventoryWalk
{
	INT bInWalk;
	INT Spare[3];
};

class AInventory : public AActor
{
	DECLARE_CLASS(AInventory, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/actor/InventoryMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AInventory()
	{}

	// The first-person view of a held item: placed at the offset its
	// owner's "CalcDrawOffset" gives, turned to the owner's view and drawn
	// on Canvas with the first viewport's field of view. Nothing without
	// an instigator that has a controller.
	void DrawViewOverlay(UObject* Canvas);
	void DrawOverlay(UObject* Canvas) override { DrawViewOverlay(Canvas); }
	// One step of the walk along the owner's inventory chain that picks
	// the weapon to switch to: the next item's answer, or Choice at the
	// end of the chain (or where the chain comes back to an item the walk
	// is already in). Weapons may replace Choice.
	virtual AWeapon* SelectNextWeapon(AWeapon* Choice, AWeapon* Current);
};

class AAmmunition : public AInventory
{
	DECLARE_CLASS(AAmmunition, AInventory, UObject)
public:
	static const FNativeMemberList MemberList;
	AAmmunition()
	{}
};

class APowerups : public AInventory
{
	DECLARE_CLASS(APowerups, AInventory, UObject)
public:
	static const FNativeMemberList MemberList;
	APowerups()
	{}
};

class AWeapon : public AInventory
{
	DECLARE_CLASS(AWeapon, AInventory, UObject)
public:
	static const FNativeMemberList MemberList;
	AWeapon()
	{}
};

class AInventoryAttachment : public AActor
{
	DECLARE_CLASS(AInventoryAttachment, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AInventoryAttachment()
	{}
};

class AWeaponAttachment : public AInventoryAttachment
{
	DECLARE_CLASS(AWeaponAttachment, AInventoryAttachment, UObject)
public:
	static const FNativeMemberList MemberList;
	AWeaponAttachment()
	{}
};

class AWeaponFire : public AActor
{
	DECLARE_CLASS(AWeaponFire, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AWeaponFire()
	{}
};
