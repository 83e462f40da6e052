// Defining a route edge with the scout: the scout is put at the near end,
// must see the far end, and its own reachability test says how the far end
// is reached; that answer fixes the edge's flags, size and length.
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/ReachEdges.h"

#include <algorithm>

namespace
{
	constexpr DWORD SightTraceFlags = 0x200086;
	constexpr FLOAT PathGroundSpeed = 600.f;
	constexpr FLOAT PathJumpZ = 420.f;
	constexpr FLOAT PathMaxLandingSpeed = 2500.f;
	// The pawn capabilities of the reach flags 2, 4, 8 and 0x40, and the
	// obstacle jump beside them.
	constexpr DWORD ScoutClearedAbilities = APawn::bCanFly | APawn::bCanSwim | APawn::bCanJump | APawn::bCanUseReachFlag64 |
		APawn::bCanJumpObstacles;

	// Runs the path hook of a full navigation point. Null ends, light records and other actors are
	// passed over, and the record flag is tested before the cast.
	void CallPathHook(UActorLite* Node, bool bBefore)
	{
		ANavigationPoint* Point = (Node && (Node->LiteFlags & UActorLite::bActorRecord)) ? Cast<ANavigationPoint>(Node) : nullptr;
		if (!Point)
			return;
		if (bBefore)
			Point->PrePathDefinition();
		else
			Point->PostPathDefinition();
	}

	bool InWater(const AActor& Actor)
	{
		return Actor.PhysicsVolume && (Actor.PhysicsVolume->PhysicsVolumeFlags & APhysicsVolume::bWaterVolume);
	}
}

void UReachSpec::Clear()
{
	End = nullptr;
	Start = nullptr;
	CollisionHeight = 0;
	CollisionRadius = 0;
	Distance = 0;
	ReachFlags = 0;
	for (BYTE& Byte : ReachSpecWord)
		Byte = 0;
	LandingSpeed = 0;
	ReachSpecFlags &= ~bForcedSpec;
}

void UReachSpec::PrepareScoutForPaths(APawn* Scout)
{
	Scout->Physics = PM_Walking;
	Scout->PawnFlags1 = (Scout->PawnFlags1 & ~ScoutClearedAbilities) | APawn::bCanWalk;
	Scout->GroundSpeed = PathGroundSpeed;
	Scout->JumpZ = PathJumpZ;
	Scout->MaxFallSpeed = PathMaxLandingSpeed;
}

// Both ends are stored before the checks, so they are set even when the answer is 0. The hooks
// come in pairs around the test, and the closing ones also run when the scout fails.
INT UReachSpec::DefineFor(UActorLite* InStart, UActorLite* InEnd, APawn* Scout)
{
	Start = InStart;
	End = InEnd;
	if (!Scout || !Start || !End)
		return 0;
	PrepareScoutForPaths(Scout);
	CallPathHook(Start, true);
	CallPathHook(End, true);
	const INT Result = TestWithScout(Scout);
	CallPathHook(Start, false);
	CallPathHook(End, false);
	return Result;
}

INT UReachSpec::PlaceScout(APawn* Scout)
{
	ULevel* Level = Scout->OwningLevel;
	if (!Level)
		return 0;
	bool Placed = false;
	if (Start->Base)
	{
		// Lines up the undersides of scout and Start, then adds what the scout is wider by. For a
		// Start of radius 20 and height 50, the scout of 28 by 90 goes up 40 + 8 = 48, and is then
		// swept down by the same 48.
		const FLOAT Rise = (Scout->CollisionHeight - Start->CollisionHeight) + std::max(0.f, Scout->CollisionRadius - Start->CollisionRadius);
		if (Level->TeleportActor(Scout, Start->Location + FVector(0.f, 0.f, Rise), false, false, false))
		{
			Placed = true;
			FCheckResult Hit;
			Level->MoveActor(Scout, FVector(0.f, 0.f, -Rise), Scout->Rotation, Hit);
		}
	}
	// Used when Start has no base or the raised spot was refused.
	if (!Placed && !Level->TeleportActor(Scout, Start->Location, false, false, false))
		return 0;
	if (Scout->Physics == PM_Walking && !InWater(*Scout))
	{
		FCheckResult Hit;
		// A walking scout out of water is swept down so that it stands on the floor; the sweep
		// ends where something stops it.
		Level->MoveActor(Scout, FVector(0.f, 0.f, -Start->CollisionHeight), Scout->Rotation, Hit);
	}
	return 1;
}

INT UReachSpec::TryScoutSize(APawn* Scout, FLOAT Radius, FLOAT Height)
{
	ULevel* Level = Scout->OwningLevel;
	// A light record as End is no actor, so it cannot be tested and the answer is 0.
	AActor* Goal = Cast<AActor>(End);
	if (!Level || !Goal)
		return 0;
	// The size must be set before placing, since the placing and the reach test both work with the
	// scout's current size.
	Scout->SetCollisionSize(Radius, Height);
	if (!PlaceScout(Scout))
		return 0;
	const FVector Zero(0.f, 0.f, 0.f);
	FCheckResult Hit;
	// Sight is tried from the top of Start first and then from where the scout stands; a time of 1
	// means the line met nothing. One clear line is enough.
	Level->LineCheckFirstHit(Hit, Scout, End->Location, Start->Location + FVector(0.f, 0.f, Start->CollisionHeight), SightTraceFlags, Zero);
	if (Hit.Time != 1.f)
	{
		FCheckResult Again;
		Level->LineCheckFirstHit(Again, Scout, End->Location, Scout->Location, SightTraceFlags, Zero);
		if (Again.Time != 1.f)
			return 0;
	}
	return Scout->ActorReachable(Goal, 1, 1);
}

INT UReachSpec::TestWithScout(APawn* Scout)
{
	// One size: the loop of sizes ends at the first that fails.
	const INT Reach = TryScoutSize(Scout, ScoutRadius, ScoutHeight);
	if (!Reach)
		return 0;
	ReachFlags = Reach;
	// The reachability tests record no landing speed: the edge asks none.
	LandingSpeed = 0;
	CollisionRadius = (INT)ScoutRadius;
	CollisionHeight = (INT)ScoutHeight;
	// Cut to whole units before the doubling: a length of 300.7 becomes 300, and 600 at double
	// cost.
	Distance = (INT)(End->Location - Start->Location).Size();
	if (ReachFlags & R_DoubleCost)
		Distance = (INT)((FLOAT)Distance * 2.f);
	return 1;
}

INT UReachSpec::WidenFor(APawn* Scout, FLOAT Radius, FLOAT Height)
{
	if (!Scout || !Start || !End || (ReachSpecFlags & bForcedSpec) || !ReachFlags)
		return 0;
	// Sizes compare in whole units, as the edge stores them: on an edge of 28 by 90, a request for
	// 28.9 by 90 is no larger and sends no scout.
	if ((INT)Radius <= CollisionRadius && (INT)Height <= CollisionHeight)
		return 0;
	PrepareScoutForPaths(Scout);
	CallPathHook(Start, true);
	CallPathHook(End, true);
	const INT Reach = TryScoutSize(Scout, Radius, Height);
	CallPathHook(Start, false);
	CallPathHook(End, false);
	if (!Reach)
		return 0;
	// Only the size is taken over. The new answer's flags are not stored, so ReachFlags and
	// Distance stay as first defined.
	CollisionRadius = (INT)Radius;
	CollisionHeight = (INT)Height;
	return 1;
}
