// What the tank guns' tick jobs share: sight, aim points, the commander,
// the holding states, muzzles, burst sounds and the firing events.
#include "game/vehicles/TankGunTickRules.h"
#include "core/base/Random.h"
#include "core/math/Coords.h"
#include "engine/audio/AudioSubsystem.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshLink.h"
#include "game/ai/AIEvents.h"
#include "game/ai/sight/JexAIController.h"
#include "game/pawns/JexPawn.h"
#include "game/rules/FireOrigins.h"
#include "game/squads/Unit.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankCommander.h"
#include "game/vehicles/TankController.h"

namespace
{
	// A burst sound's slot and radius.
	constexpr BYTE BurstSoundSlot = 7;
	constexpr FLOAT BurstSoundRadius = 600.f;

	// The comparison is exact because the zero vector stands for "no aim point" in these jobs;
	// even a tiny offset from it counts as a real point.
	bool IsZeroVector(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }

	// The current record, when CurrentTargetIndex lies within Targets.
	FTankTarget* CurrentRecord(ATankGunController* Gun)
	{
		const INT i = Gun->CurrentTargetIndex;
		// The range test covers an empty Targets as well as a negative index. The pointer leads
		// into the array itself, so it is used at once and not kept across changes to Targets.
		return i >= 0 && i < Gun->Targets.Num ? &Gun->Targets[i] : nullptr;
	}

	// The one 32-bit slot of the firing events.
	struct FFireParms
	{
		INT Unused = 0;
	};
	struct FResetTurretParms
	{
		FLOAT DeltaTime;
		UBOOL ReturnValue;
	};
}

bool TankGunSees(ATankGunController* Gun, AActor* Target)
{
	auto* Sight = Cast<AjexAIController>(Gun->SightController);
	if (!Sight)
		return false;
	AActor* Pawn = Target && Target->IsPawn() ? Target : nullptr;
	FSeeOrSuppressAnswer Answer;
	// Starting from the present AimPoint keeps that point if the test passes without writing one.
	// A failed test leaves AimPoint as it was, so callers go by the answer before they aim.
	Answer.SeePoint = Gun->AimPoint;
	const bool bPassed = Sight->CanSeeOrSuppress(Pawn, Answer, -1);
	if (bPassed)
		Gun->AimPoint = Answer.SeePoint;
	return bPassed;
}

FVector TankGunAimOrFallback(ATankGunController* Gun, AActor* Target)
{
	if (!IsZeroVector(Gun->AimPoint))
		return Gun->AimPoint;
	if (FTankTarget* Record = CurrentRecord(Gun))
		return Record->AimLocation;
	return Target ? Target->Location : Gun->AimPoint;
}

bool IsTankMainGunTarget(ATankGunController* Gun, AActor* Target)
{
	if (Target->ActorFlags1 & AActor::bArmourTarget)
		return true;
	// The record is taken by index and not looked up by Target, so the caller has to pass the
	// actor that index stands for. Target itself must not be null.
	FTankTarget* Record = CurrentRecord(Gun);
	return Record && Record->bMainGunTarget == 1;
}

bool TankEngagesTargetsUnit(ATankGunController* Gun, AActor* Target)
{
	AUnit* Own = Gun->Tank ? Gun->Tank->Unit : nullptr;
	auto* Soldier = Cast<AjexPawn>(Target);
	// EnemyUnit is tested first so that a soldier without a unit does not match a tank unit
	// without an enemy, null against null.
	return Own && Own->EnemyUnit && Soldier && Soldier->Unit == Own->EnemyUnit;
}

bool TankCommanderAllowsFire(ATank* Tank)
{
	APawn* Commander = Tank ? Tank->CommanderPawn : nullptr;
	if (!Commander || Commander->Health <= 0)
		return true;
	auto* Hatch = Cast<ATankCommanderPawn>(Commander);
	// A living commander of another class fails the cast and so blocks the shot.
	return Hatch && (Hatch->CommanderFlags & ATankCommanderPawn::bClearToFire);
}

bool TankControllerHoldsFire(ATankController* Controller)
{
	const FName State = Controller->GetStateName();
	return State == FName("Hunting", FNAME_Add) || State == FName("BombPlanted", FNAME_Add) || State == FName("Panicked", FNAME_Add);
}

FVector TankBoneOrigin(ATank* Tank, FName Bone)
{
	if (Tank->Mesh && MeshLink->IsSkeletalMesh(Tank->Mesh))
		MeshLink->GetInstance(Tank->Mesh, Tank);
	FCoords Frame;
	return FindActorBoneCoords(Tank, Bone, Frame) ? Frame.Origin : Tank->Location;
}

FVector TankTagOrigin(ATank* Tank, FName Tag)
{
	if (!Tank->Mesh || !MeshLink->IsSkeletalMesh(Tank->Mesh) || !MeshLink->GetInstance(Tank->Mesh, Tank))
		return Tank->Location;
	// A mesh without the tag answers the unit frame, whose origin is the
	// world's: the shot then leaves from the tank.
	const FVector At = GetActorTagCoords(Tank, Tag).Origin;
	return IsZeroVector(At) ? Tank->Location : At;
}

INT StartTankBurstSound(ATankGunController* Gun, ATank* Tank, USound* Sound)
{
	// The caller keeps the id, since StopTankBurstSound needs it to end this very sound.
	return Tank->BroadcastSound(Sound, BurstSoundSlot, 0, 0, 0, (FLOAT)Gun->SoundVolume, BurstSoundRadius, 1.f);
}

void StopTankBurstSound(ATank* Tank, INT Handle)
{
	if (UAudioSubsystem* Audio = Tank->GetAudio())
		Audio->StopSound(Handle, 0.f);
}

void RaiseTankGunFire(ATankGunController* Gun, const FName& Event)
{
	FFireParms Parms;
	RaiseAIEvent(Gun, Event, Parms);
}

bool RaiseResetTurret(ATankGunController* Gun, FLOAT DeltaTime)
{
	FResetTurretParms Parms{DeltaTime, 0};
	// TurretReset stores this answer as its resetting bit, so a 0 from the script ends the reset.
	return RaiseAIEventFor(Gun, AIEVENT_ResetTurret, Parms) != 0;
}

FLOAT TankBurstRetryTime(FLOAT Now)
{
	// With Now at 10 and a draw of 0.25 the next try comes at 11; the draw spreads out guns that
	// were refused in the same frame.
	return Now + 0.5f + RandomFloat() * 2.f;
}
