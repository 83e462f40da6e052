#pragma once
#include "core/base/Types.h"

class AActor;

// What the engine reads of the weapon classes before they exist: a
// weapon's range, the aim length of a cursor aim. The weapon classes
// install their own link; until then every range is 0.
class FWeaponLink
{
public:
	virtual ~FWeaponLink() = default;
	virtual FLOAT GetRange(AActor* Weapon)
	{
		(void)Weapon;
		return 0.f;
	}
};

// The weapon classes as the engine reaches them; never null.
extern FWeaponLink* WeaponLink;
// Installs a link; null puts the do-nothing base back.
void SetWeaponLink(FWeaponLink* Link);
