// What the MG42 gunner's mind, the anti-tank gunner's and the static mind
// do differently: the gunners see and aim from their guns, the static mind drops targets silently and
// keeps its facing policy to itself (its facing is in Facing.cpp, its
// tick in MindTick.cpp).
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InventoryActors.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "game/weapons/TurretWeapon.h"

namespace
{
	// The gunner's eye lies this far ahead of the muzzle.
	constexpr FLOAT EyeAheadOfMuzzle = 10.f;

	// 10 units out of Gun's muzzle along its barrel; the mind's own place
	// without a gun.
	FVector AheadOfMuzzle(AMind* Mind, AWeapon* Gun)
	{
		if (!Gun)
			return Mind->Location;
		FVector Muzzle(0.f, 0.f, 0.f);
		GetMuzzleLocationWorld(Gun, Muzzle);
		const FVector Forward = (GlobalMath.UnitCoords / Gun->Rotation).XAxis;
		return Muzzle + Forward * EyeAheadOfMuzzle;
	}
}

FVector AMindMG42Gunner::GetEyeLocationOverride()
{
	return AheadOfMuzzle(this, SoldierPawn ? SoldierPawn->MountedGun : nullptr);
}

FVector AMindPak36Gunner::GetFireOrigin()
{
	return AheadOfMuzzle(this, SoldierPawn ? Cast<ATurretWeapon>(SoldierPawn->MountedGun) : nullptr);
}

void AStaticMind::RemoveTarget(APawn* Target)
{
	const INT Index = FindTargetInQueue(Target);
	if (Index >= 0)
		TargetQueue.Remove(Index);
}

UBOOL AStaticMind::SetFacingPolicy(BYTE NewPolicy)
{
	if (MindFlags & bDecisionsLocked)
		return 0;
	FacingPolicy = NewPolicy;
	return 1;
}
