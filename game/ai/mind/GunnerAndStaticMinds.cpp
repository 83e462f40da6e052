// What the MG42 gunner's mind and the static mind do differently: the
// gunner sees from his gun, the static mind drops targets silently and
// keeps its facing policy to itself (its facing is in Facing.cpp, its
// tick in MindTick.cpp).
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InventoryActors.h"
#include "engine/game_engine/EngineNames.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"

namespace
{
	// The gunner's eye lies this far ahead of the muzzle.
	constexpr FLOAT EyeAheadOfMuzzle = 10.f;

	// GetMuzzleLocationWorld () -> vector.
	struct FMuzzleParms
	{
		FVector ReturnValue;
	};
}

FVector AMindMG42Gunner::GetEyeLocationOverride()
{
	AWeapon* Gun = SoldierPawn ? SoldierPawn->MountedGun : nullptr;
	if (!Gun)
		return Location;
	FMuzzleParms Parms = {FVector(0.f, 0.f, 0.f)};
	UFunction* Function = Gun->FindScriptFunction(ENGINE_GetMuzzleLocationWorld);
	if (Function && Function->ParamsSize <= (INT)sizeof(Parms) && Function->ReturnValueOffset == 0)
		Gun->CallEvent(Function, &Parms);
	const FVector Forward = (GlobalMath.UnitCoords / Gun->Rotation).XAxis;
	return Parms.ReturnValue + Forward * EyeAheadOfMuzzle;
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
