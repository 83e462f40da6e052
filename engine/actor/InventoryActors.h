#pragma once
#include "engine/actor/Actor.h"

// Everything a pawn carries (weapons, ammunition, power-ups), what it shows
// of a carried item on its body, and a weapon's fire modes. Their values
// are their script parts'; the drawing and the weapon chain come with the
// weapons.
class AInventory : public AActor
{
	DECLARE_CLASS(AInventory, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AInventory()
	{}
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
