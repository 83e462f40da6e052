/*
 * Answers the game's weapon queries by casting the given actor to a game class. A failed cast
 * gives a zero range or offset, while StaysPut falls back on the engine's answer.
 */
#include "game/weapons/GameWeaponLink.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/InstantFire.h"
#include "game/weapons/TurretWeapon.h"

namespace
{
	FGameWeaponLink GameWeapons;
}

FLOAT FGameWeaponLink::GetRange(AActor* Weapon)
{
	AWeapon* Gun = AsWeapon(Weapon);
	auto* Fire = Gun ? Cast<AInstantFire>(Gun->GetFireMode(0)) : nullptr;
	return Fire ? Fire->TraceDistance : 0.f;
}

bool FGameWeaponLink::StaysPut(AActor* Weapon)
{
	return Cast<ATurretWeapon>(Weapon) != nullptr || FEngineWeaponLink::StaysPut(Weapon);
}

FVector FGameWeaponLink::GetPostureEyeOffset(AActor* Pawn)
{
	auto* Soldier = Cast<AjexPawn>(Pawn);
	return Soldier ? Soldier->PostureEyeOffset : FVector(0.f, 0.f, 0.f);
}

FWeaponLink* GetGameWeaponLink()
{
	return &GameWeapons;
}

void InstallGameWeaponLink()
{
	// A second call leaves the same link in place.
	if (HasDefaultWeaponLink() || WeaponLink == GetEngineWeaponLink())
		SetWeaponLink(&GameWeapons);
}
