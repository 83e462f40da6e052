#include "engine/actor/WeaponLink.h"

namespace
{
	FWeaponLink NoWeapons;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table) and is installed again by the weapon classes.
FWeaponLink* WeaponLink = &NoWeapons;

void SetWeaponLink(FWeaponLink* Link)
{
	WeaponLink = Link ? Link : &NoWeapons;
}

bool HasDefaultWeaponLink()
{
	return WeaponLink == &NoWeapons;
}
