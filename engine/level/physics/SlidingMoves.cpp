// Smooth moves: sliding along what blocks a move, turning along two walls
// and stepping up over low obstacles.
#include "engine/actor/Actor.h"
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/level/physics/PhysicsMath.h"
#include "platform/ImageSection.h"

#include <cmath>

namespace
{
	// A hit normal flatter than this is a wall to step up (smooth moves).
	constexpr FLOAT STEP_WALL_Z = 0.2f;
	// A move this much along gravity, or this much against it, is no walk.
	constexpr FLOAT STEP_MAX_DOWN = 0.5f;
	constexpr FLOAT STEP_MAX_UP = -0.2f;
	constexpr FLOAT STEP_HEIGHT = 35.f;
	// A normal flatter than this is a vertical wall to stepping.
	constexpr FLOAT STEP_SIDE_WALL_Z = 0.08f;
	// Far enough along the step (hit time times squared length) to try
	// another step at the next wall.
	constexpr FLOAT RESTEP_THRESHOLD = 144.f;
	// How many steps may follow one another in one move.
	constexpr INT MAX_STEP_DEPTH = 4;

	// How deep the steps of the running move are nested.
	ENGINE_IMAGE_DATA INT StepDepth;
}

INT AActor::MoveSmooth(FVector Delta)
{
	if (!OwningLevel)
		return 0;
	FCheckResult Hit;
	const INT Result = OwningLevel->MoveActor(this, Delta, Rotation, Hit) ? 1 : 0;
	if (!(Hit.Time < 1.f))
		return Result;
	const FVector GravDir(0.f, 0.f, PhysicsVolume && PhysicsVolume->Gravity.Z > 0.f ? 1.f : -1.f);
	const FVector DesiredDir = Delta.NormalOrZero();
	const FLOAT UpDown = GravDir | DesiredDir;
	if (fabsf(Hit.Normal.Z) < STEP_WALL_Z && UpDown < STEP_MAX_DOWN && UpDown > STEP_MAX_UP)
	{
		FVector Rest = Delta * (1.f - Hit.Time);
		StepUp(GravDir, DesiredDir, Rest, Hit);
		return Result;
	}
	FVector Adjusted = (Delta - Hit.Normal * (Delta | Hit.Normal)) * (1.f - Hit.Time);
	if ((Adjusted | Delta) >= 0.f)
	{
		const FVector OldHitNormal = Hit.Normal;
		Hit = FCheckResult();
		OwningLevel->MoveActor(this, Adjusted, Rotation, Hit);
		if (Hit.Time < 1.f)
		{
			SendHitWall(Hit.Normal, Hit.Actor);
			if (ActorFlags2 & bDeleted)
				return Result;
			AdjustForTwoWalls(DesiredDir, Adjusted, Hit.Normal, OldHitNormal, Hit.Time);
			Hit = FCheckResult();
			OwningLevel->MoveActor(this, Adjusted, Rotation, Hit);
		}
	}
	return Result;
}

void AActor::AdjustForTwoWalls(FVector DesiredDir, FVector& Delta, FVector HitNormal, FVector OldHitNormal, FLOAT HitTime)
{
	if ((OldHitNormal | HitNormal) <= 0.f)
	{
		// A corner of 90 degrees or less: along the crease.
		const FVector NewDir = (HitNormal ^ OldHitNormal).NormalOrZero();
		Delta = NewDir * ((Delta | NewDir) * (1.f - HitTime));
		if ((DesiredDir | Delta) < 0.f)
			Delta = -Delta;
		return;
	}
	Delta = (Delta - HitNormal * (Delta | HitNormal)) * (1.f - HitTime);
	if ((Delta | DesiredDir) <= 0.f)
		Delta = FVector(0.f, 0.f, 0.f);
}

void AActor::StepUp(FVector GravDir, FVector DesiredDir, FVector& Delta, FCheckResult& Hit)
{
	if (!OwningLevel)
		return;
	const FVector Down = GravDir * STEP_HEIGHT;
	if (fabsf(Hit.Normal.Z) < STEP_SIDE_WALL_Z)
	{
		MoveWithFreshRecord(*this, -Down, Hit);
		MoveWithFreshRecord(*this, Delta, Hit);
	}
	else
		MoveWithFreshRecord(*this, Delta + FVector(0.f, 0.f, Delta.Size() * Hit.Normal.Z), Hit);

	if (Hit.Time < 1.f)
	{
		if (fabsf(Hit.Normal.Z) < STEP_SIDE_WALL_Z && Hit.Time * Delta.SizeSquared() > RESTEP_THRESHOLD && StepDepth < MAX_STEP_DEPTH)
		{
			// Down again, and up the next step with what the step down
			// left of the move (its record is the one the next step reads).
			MoveWithFreshRecord(*this, Down, Hit);
			Delta = Delta * (1.f - Hit.Time);
			StepDepth++;
			StepUp(GravDir, DesiredDir, Delta, Hit);
			StepDepth--;
			return;
		}
		ProcessHitWall(Hit.Normal, Hit.Actor);
		if (Physics == PM_Falling || (ActorFlags2 & bDeleted))
			return;
		Hit.Normal.Z = 0.f;
		Hit.Normal = Hit.Normal.NormalOrZero();
		const FVector OldHitNormal = Hit.Normal;
		const FVector StartDelta = Delta;
		Delta = (Delta - Hit.Normal * (Delta | Hit.Normal)) * (1.f - Hit.Time);
		if ((Delta | StartDelta) >= 0.f)
		{
			MoveWithFreshRecord(*this, Delta, Hit);
			if (Hit.Time < 1.f)
			{
				ProcessHitWall(Hit.Normal, Hit.Actor);
				if (Physics == PM_Falling || (ActorFlags2 & bDeleted))
					return;
				AdjustForTwoWalls(DesiredDir, Delta, Hit.Normal, OldHitNormal, Hit.Time);
				MoveWithFreshRecord(*this, Delta, Hit);
			}
		}
	}
	MoveWithFreshRecord(*this, Down, Hit);
}

void MoveWithFreshRecord(AActor& Actor, const FVector& Delta, FCheckResult& Hit)
{
	Hit = FCheckResult();
	Actor.OwningLevel->MoveActor(&Actor, Delta, Actor.Rotation, Hit);
}
