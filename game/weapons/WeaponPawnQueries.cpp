// The game pawn's questions that the game weapon answers.
#include "game/pawns/PawnQueries.h"
#include "game/weapons/TurretWeapon.h"

void FPawnQueries::ResetFireState(AActor* Weapon)
{
	// An actor that is not a game weapon is passed over without effect.
	if (auto* Gun = Cast<AjexWeapon>(Weapon))
		Gun->ResetFireState();
}

void FPawnQueries::TryStartFire(AActor* Weapon)
{
	// The weapon's own answer, whether the fire started, is dropped here; the caller learns
	// nothing of a refusal.
	if (auto* Gun = Cast<AjexWeapon>(Weapon))
		Gun->TryStartFire();
}

bool FPawnQueries::IsTurretWeapon(AActor* Weapon)
{
	return Cast<ATurretWeapon>(Weapon) != nullptr;
}

void FPawnQueries::AimTurret(AActor* Weapon, const FRotator& Rotation)
{
	if (auto* Turret = Cast<ATurretWeapon>(Weapon))
		Turret->SetAimRotation(Rotation);
}

FVector FPawnQueries::GetGunnerTargetPoint(ATurretWeapon* Turret, const FVector& Location)
{
	// Without a turret the given point comes back unchanged.
	return Turret ? Turret->GetGunnerTargetPoint(Location) : Location;
}
