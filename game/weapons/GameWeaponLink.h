#pragma once
#include "engine/pawn/EngineWeaponLink.h"

// The engine's weapon link with what only the game knows: a weapon's range
// is its first fire mode's trace length when that mode is an instant-fire
// mode, else 0.
class FGameWeaponLink : public FEngineWeaponLink
{
public:
	FLOAT GetRange(AActor* Weapon) override;
	// A turret weapon stays where its mount puts it.
	bool StaysPut(AActor* Weapon) override;
	// A game pawn's posture eye offset.
	FVector GetPostureEyeOffset(AActor* Pawn) override;
};

// Puts the game's link in place of the engine's (or of the do-nothing
// base); a link a test installed stays. The inventory package's
// registration runs it.
void InstallGameWeaponLink();
// The game's link (one for the program).
FWeaponLink* GetGameWeaponLink();
