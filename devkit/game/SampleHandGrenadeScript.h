#pragma once
#include "core/base/Types.h"

class UClass;
class UFunction;
class UObject;

// The player's hand grenades of the sample, in the inventory package: the
// usable hand grenade's event Prepare (the pin pulled as the secondary-item
// fire mode starts a throw) spawns a sample grenade (devkit/game/
// SampleGrenadeScript.h) in its user's hand and throws it, aimed; the
// secondary-item mode's event AllowFire lets a throw start while the
// holder's secondary item has uses left. The inventory package's classes
// and the sample grenade must be in memory.
// The grenade slot's weapon "SampleGrenadeWeapon" (over the game weapon)
// counts the uses left in its AmmoCount every 0.1 s, for the HUD's grenade
// panel, which draws its icon from the HUD atlas.
constexpr INT SampleHandGrenadeUses = 2;
extern const TCHAR SampleGrenadeWeaponClassName[];
bool AddSampleHandGrenadeScript(UObject* Inventory);

// The game info's function that, after AfterArm(PlayerPawn), gives the
// player's pawn its hand grenades: a usable hand grenade with
// SampleHandGrenadeUses uses as its SecondaryItem (its own held model),
// a grenade slot's weapon as its GrenadeWeapon, and the held weapon's
// third fire mode (mode 2) a secondary-item mode that throws it. A pawn without a weapon, or not a game pawn, gets none.
// Null when the inventory package lacks the classes.
UFunction* AddGiveSampleHandGrenades(UClass* Game, UObject* Inventory, UFunction* AfterArm);
