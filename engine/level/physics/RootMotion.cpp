// Root motion: an actor moved by its skeletal animation's root bone. A pawn
// moved this way then keeps to the ground as a walking pawn does, through
// the pawn link (engine/pawn/physics/PawnRootMotion.cpp).
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/physics/PhysicsMath.h"
#include "engine/mesh/MeshLink.h"
#include "engine/pawn/PawnLink.h"

#include <cmath>

namespace
{
	// A hit normal flatter than this is a wall to step up; a move this much
	// along gravity, or this much against it, is no walk.
	constexpr FLOAT StepWallZ = 0.2f;
	constexpr FLOAT StepMaxDown = 0.5f;
	constexpr FLOAT StepMaxUp = -0.2f;

	// The actor's skeletal instance (made if needed), or null when its mesh
	// or instance is not skeletal.
	UObject* SkeletalInstance(AActor& A)
	{
		if (!A.HasSkeletalMesh())
			return nullptr;
		A.GetMeshInstance();
		UObject* Instance = reinterpret_cast<UObject*>(A.MeshInstance);
		return Instance && MeshLink->IsSkeletalInstance(Instance) ? Instance : nullptr;
	}

	INT TurnedBy(FLOAT Rate, FLOAT DeltaTime) { return (INT)truncf(Rate * DeltaTime); }
}

void AActor::PhysRootMotion(FLOAT DeltaSeconds)
{
	if (!OwningLevel)
		return;
	UObject* Instance = SkeletalInstance(*this);
	if (!Instance)
	{
		Velocity = FVector(0.f, 0.f, 0.f);
		Acceleration = FVector(0.f, 0.f, 0.f);
		return;
	}
	const FVector OldLocation = Location;
	FVector RootDelta = MeshLink->HasRootMotion(Instance) ? MeshLink->GetRootLocationDelta(Instance) : FVector(0.f, 0.f, 0.f);
	const FRotator RootRotation = MeshLink->GetBoneRotation(Instance, 0, 0);
	FRotator NewRotation = Rotation;
	if (ActorFlags5 & bRootRotation)
	{
		NewRotation.Pitch -= TurnedBy((FLOAT)RootRotation.Pitch, DeltaSeconds);
		NewRotation.Yaw -= TurnedBy((FLOAT)RootRotation.Yaw, DeltaSeconds);
		NewRotation.Roll -= TurnedBy((FLOAT)RootRotation.Roll, DeltaSeconds);
	}
	RootDelta.Z = 0.f;
	FCheckResult Hit;
	OwningLevel->MoveActor(this, RootDelta, NewRotation, Hit);
	if (ActorFlags2 & bDeleted)
		return;
	if (!(ActorFlags4 & bJustTeleported))
		Velocity = DisplacementOverTime(Location - OldLocation, DeltaSeconds, Velocity);

	if (Hit.Time < 1.f)
	{
		const FVector GravDir(0.f, 0.f, PhysicsVolume && PhysicsVolume->Gravity.Z > 0.f ? 1.f : -1.f);
		const FVector DesiredDir = RootDelta.NormalOrZero();
		const FLOAT UpDown = GravDir | DesiredDir;
		if (fabsf(Hit.Normal.Z) < StepWallZ && UpDown > StepMaxUp && UpDown < StepMaxDown)
		{
			FVector Rest = RootDelta * (1.f - Hit.Time);
			StepUp(GravDir, DesiredDir, Rest, Hit);
		}
		else
		{
			FVector Delta = (RootDelta - Hit.Normal * (RootDelta | Hit.Normal)) * (1.f - Hit.Time);
			if ((Delta | RootDelta) >= 0.f)
			{
				const FVector OldHitNormal = Hit.Normal;
				MoveWithFreshRecord(*this, Delta, Hit);
				if (Hit.Time < 1.f && !(ActorFlags2 & bDeleted))
				{
					SendHitWall(Hit.Normal, Hit.Actor);
					if (ActorFlags2 & bDeleted)
						return;
					AdjustForTwoWalls(DesiredDir, Delta, Hit.Normal, OldHitNormal, Hit.Time);
					MoveWithFreshRecord(*this, Delta, Hit);
				}
			}
		}
		if (ActorFlags2 & bDeleted)
			return;
	}

	PawnLink->EndRootMotion(this, DeltaSeconds, OldLocation);
}
