// Pawn reachability: whether the pawn can walk, fly, swim or jump from
// where it stands to a point or an actor, found by test-moving it through
// the level with the real collision code and putting it back exactly.
#include "engine/actor/Volumes.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/ReachEdges.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Answers whether a pawn can get to a place by moving the real pawn through the level in
	// bounded steps and then putting it back. PointReachable and ActorReachable reject cheap cases
	// first, by distance, sight, pain volumes or an existing route edge. Reachable lowers the
	// pawn's posture and picks the walk, swim or fly test from its surroundings and physics. Those
	// three tests loop over a one-step mover, ask ReachedDestination before each step, and hand
	// over to one another when the pawn enters or leaves water or has to fly. The pawn's own
	// Location is the state they share, so a handover continues from wherever the last step left
	// it. The result is a set of REACH flags, or 0 for unreachable.
	constexpr DWORD ReachTraceFlags = 0x200086;
	constexpr DWORD ReachSightFlags = 0x200286;
	constexpr FLOAT WalkableZ = 0.7f;
	constexpr FLOAT LastStepThreshold = 8.f;
	constexpr FLOAT FullStepThreshold = 4.1f;
	constexpr FLOAT JumpUpHeight = 61.f;
	constexpr FLOAT JumpUpDrop = 96.f;
	constexpr FLOAT JumpTimeStep = 0.1f;
	constexpr FLOAT MaxPointDistSq = 2250000.f;

	bool InWater(const AActor& Actor)
	{
		return Actor.PhysicsVolume && (Actor.PhysicsVolume->PhysicsVolumeFlags & APhysicsVolume::bWaterVolume);
	}

	FLOAT Size2D(const FVector& V) { return std::sqrt(V.X * V.X + V.Y * V.Y); }

	FLOAT GravityZ(const AActor& Actor) { return Actor.PhysicsVolume ? Actor.PhysicsVolume->Gravity.Z : 0.f; }

	// Whether the point's cover record (the middle height band) blocks a
	// compass sector beside the one Dir points into from it.
	bool CoversApproach(const FNavCoverBits& Cover, const FVector& Dir)
	{
		// Adding 4096, half a sector, centres each 8192-unit sector on its compass direction. Yaw
		// 61440 gives 65536, which the mask wraps to 0, so sector 0 covers 61440 up to 4095.
		const INT Sector = ((Dir.ToRotator().Yaw + 4096) & 0xffff) / 8192;
		const BYTE Bits = Cover[1];
		// Adding 7 under the mask steps back one sector without going negative: sector 0 tests
		// bits 1 and 7. The sector Dir itself points into is not tested.
		return (Bits & (1 << ((Sector + 1) & 7))) || (Bits & (1 << ((Sector + 7) & 7)));
	}

	// Saves Location and Velocity for a test and puts them back after.
	struct FReachRestore
	{
		// Held by reference, so the pawn must outlive this object. Tests nest: an inner one puts
		// the pawn back where it was handed over, and the outer one then puts it back at the
		// start.
		APawn& Pawn;
		FVector Location;
		FVector Velocity;
		explicit FReachRestore(APawn& InPawn)
			: Pawn(InPawn),
			  Location(InPawn.Location),
			  Velocity(InPawn.Velocity)
		{}
		// Runs on every way out of a test, which lets the loops break or return anywhere. Rotation
		// is not saved because the test moves pass the pawn's current one.
		~FReachRestore()
		{
			if (Pawn.OwningLevel)
				Pawn.OwningLevel->TeleportActor(&Pawn, Location, true, true, false);
			Pawn.Velocity = Velocity;
		}
	};

	// One step of the fly and swim tests along Offset: at most StepLength
	// long, with the threshold of a full step, or of the last one.
	struct FReachStep
	{
		FVector Dir;
		FLOAT Threshold;
	};
	FReachStep StepAlong(const FVector& Offset, FLOAT StepLength)
	{
		// With a step of 200, an offset of 500 gives a 200-long move that must gain 4.1, while an
		// offset of 150 is taken whole and must gain 8.
		if (Offset.Size() >= StepLength)
			return {Offset.NormalOrZero() * StepLength, FullStepThreshold};
		return {Offset, LastStepThreshold};
	}
}

// Offset runs from the pawn to the destination. It must lie within a horizontal radius T and
// within separate limits above (Up) and below (Down), which depend on the kind of goal. A
// destination that fails only on height gets a second chance if the pawn stands on a slope.
UBOOL APawn::ReachedDestination(FVector Offset, AActor* Goal)
{
	const FLOAT R = CollisionRadius;
	const FLOAT H = CollisionHeight;
	const APawn* Defaults = (const APawn*)GetClass()->GetDefaultObject();
	const FLOAT H0 = Defaults ? Defaults->CollisionHeight : H;
	FLOAT T = R;
	// A lowered pawn gets extra room above. With a default height of 78 and a current one of 50,
	// Up is 106 and Down is 50.
	FLOAT Up = 2.f * H0 - H;
	FLOAT Down = H;
	FLOAT GoalRadius = 0.f;
	if (Goal)
	{
		GoalRadius = Goal->CollisionRadius;
		const FLOAT Gh = Goal->CollisionHeight;
		// A light record is a navigation point too (and no actor: nothing
		// but its record fields is read).
		UNavigationPointLite* Record = (Goal->LiteFlags & UActorLite::bLiteRecord) ? Cast<UNavigationPointLite>(Goal) : nullptr;
		if (Record || Cast<ANavigationPoint>(Goal))
		{
			// A teleporter is reached by touching it.
			if (!Record && Cast<ATeleporter>(Goal))
			{
				for (INT i = 0; i < Goal->Touching.Num; ++i)
					if (Goal->Touching[i] == this)
						return 1;
				return 0;
			}
			T = std::max(R, GoalRadius);
			// Heading for a point whose cover flanks the pawn's approach:
			// it must come close to be there.
			if ((Velocity | Offset) > 0.f && CoversApproach(Record ? Record->CoverBits : ((ANavigationPoint*)Goal)->CoverBits, -Offset))
				T = R / 5.f;
			// Two cylinders on the same floor have centres Gh - H apart, so the limits allow for
			// that difference plus a step height and 2 units of slack. The max keeps them from
			// shrinking below the limits used without a goal.
			Up = std::max(2.f * H0 - H, Gh + 2.f - H + ReachStepHeight);
			Down = std::max(H, H + 2.f + ReachStepHeight - Gh);
		}
		else if (Goal->IsPawn())
		{
			Up = std::max(2.f * H0 - H, Gh) + (Goal->Physics == PM_Falling ? 192.f : 0.f);
			Down = std::max(H, Gh);
			// ActorReachable accepts a nearby pawn by this same sum, there without
			// DestinationTolerance.
			T = R + std::min(1.5f * R, PawnReachBonus) + GoalRadius;
		}
		else
		{
			Up = Gh + (2.f * H0 - H);
			Down = H + Gh;
		}
		// Added after the cover rule has narrowed T, so the tolerance still widens that case. A
		// bare point without a goal gets none.
		T += DestinationTolerance;
	}
	const FLOAT Z = Offset.Z;
	if (Offset.X * Offset.X + Offset.Y * Offset.Y > T * T)
		return 0;
	const FLOAT Tolerance = Z <= 0.f ? Down : Up;
	if (std::fabs(Z) <= Tolerance)
		return 1;
	// With a tolerance of 78, only heights above 78 and up to 156 go on to the slope test;
	// anything further fails without a trace.
	if (std::fabs(Z) > 2.f * Tolerance || !OwningLevel)
		return 0;
	// On a slope the floor below the destination may lie further down
	// (or up) than the height tolerance.
	FCheckResult Hit;
	OwningLevel->LineCheckFirstHit(Hit, this, Location - FVector(0.f, 0.f, 6.f), Location, ReachTraceFlags, GetCylinderExtent());
	// No floor leaves N at 0, which the next check rejects before N is divided by. Floors of 0.95
	// and up are too flat to explain the height difference.
	const FLOAT N = Hit.Actor ? Hit.Normal.Z : 0.f;
	if (N < WalkableZ || N >= 0.95f)
		return 0;
	// The tangent of the floor's angle, which is the rise per unit across. N = 0.8 gives
	// sqrt(1.5625 - 1) = 0.75, so a pawn of radius 35 gains 26.25 units of allowance below.
	const FLOAT Slope = std::sqrt(1.f / (N * N) - 1.f);
	if (Z < 0.f && -Z < H0 + R * Slope)
		return 1;
	// Without a goal, the default navigation point's radius stands in for the goal's width.
	FLOAT Width = GoalRadius;
	if (!Goal)
	{
		const AActor* NavDefaults = (const AActor*)ANavigationPoint::GetClassObject()->GetDefaultObject();
		Width = NavDefaults ? NavDefaults->CollisionRadius : 0.f;
	}
	if (Width <= R)
		return 0;
	return Z < H0 + (Width + 15.f - R) * Slope;
}

// Tests with the pawn as low as it may go, so a passage that needs crouching or crawling counts as
// reachable. Posture is changed before the move tests and put back after them, since it affects
// the collision size they use.
INT APawn::Reachable(FVector Destination, AActor* Goal)
{
	const bool WasCrouched = (PawnFlags1 & bIsCrouched) != 0;
	const bool WasProne = (PawnFlags1 & bIsProne) != 0;
	bool Crouched = false;
	bool WentProne = false;
	if ((PawnFlags1 & bCanCrouch) && !WasCrouched)
		Crouched = Crouch(1) != 0;
	if ((PawnFlags1 & bCanGoProne) && !WasProne)
		WentProne = GoProne(1) != 0;

	INT Result = 0;
	// Water decides before physics does: a flying pawn under water starts with the swim test,
	// which switches to flying once it surfaces.
	if (InWater(*this))
		Result = SwimReachable(Destination, 0, Goal);
	else
		switch (Physics)
		{
		case PM_Walking:
		case PM_Falling:
		case PM_Swimming:
		case PM_Ladder:
		case PM_RootMotion:
			Result = WalkReachable(Destination, 0, Goal);
			break;
		case PM_Flying:
			Result = FlyReachable(Destination, 0, Goal);
			break;
		// This mode needs only a clear line from the pawn's centre to the goal. Destination is
		// ignored, and without a goal the answer is 0.
		case PM_Special13:
			if (Goal && OwningLevel)
			{
				FCheckResult Hit;
				Result = OwningLevel->LineCheckFirstHit(Hit, this, Goal->Location, Location, ReachSightFlags, FVector(0.f, 0.f, 0.f)) ? REACH_Walk : 0;
			}
			break;
		default:
			break;
		}

	// Only a posture this call entered is left again. A pawn that began crouched or prone is put
	// back into that posture below.
	if (Crouched && !WasProne)
		UnCrouch(1);
	if (WentProne && !WasCrouched)
		UnProne(1);
	if (WasCrouched)
		Crouch(1);
	else if (WasProne)
		GoProne(1);
	return Result;
}

INT APawn::PointReachable(FVector Point, UBOOL bKnownVisible)
{
	if (!OwningLevel)
		return 0;
	const FVector Dir = Point - Location;
	// The limit is 1500 units measured flat, so height alone never rejects a point here.
	// ActorReachable applies the same limit in three dimensions.
	if (Dir.X * Dir.X + Dir.Y * Dir.Y > MaxPointDistSq)
		return 0;
	if (!bKnownVisible)
	{
		FCheckResult Hit;
		if (!OwningLevel->LineCheckFirstHit(Hit, this, Point, Location + FVector(0.f, 0.f, BaseEyeHeight), ReachSightFlags, FVector(0.f, 0.f, 0.f)))
			return 0;
	}
	const FVector Start = Location;
	// The teleport may shift the pawn to where it fits, and that adjusted spot becomes the target.
	// If the pawn cannot be placed there, the point is tested as given.
	if (OwningLevel->TeleportActor(this, Point, true, false, false))
	{
		Point = Location;
		OwningLevel->TeleportActor(this, Start, true, true, false);
	}
	return Reachable(Point, nullptr);
}

// Returns 1 where a shortcut settles the matter, so a nonzero result does not always tell how the
// pawn would travel.
INT APawn::ActorReachable(AActor* Goal, UBOOL bKnownVisible, UBOOL bSkipAnchorCheck)
{
	if (!Goal || !OwningLevel)
		return 0;
	// A light record is a navigation point without the actor: only its
	// record fields (place, size, edges) are read.
	const bool bLite = (Goal->LiteFlags & UActorLite::bLiteRecord) != 0;
	// A flying goal is refused to a pawn that cannot fly, whatever its distance.
	if (!bLite && (Goal->IsPendingDelete() || (Goal->Physics == PM_Flying && !(PawnFlags1 & bCanFly))))
		return 0;
	FVector Dir = Goal->Location - Location;
	if (bLite || Cast<ANavigationPoint>(Goal))
	{
		if (!bSkipAnchorCheck && ReachedDestination(Dir, Goal))
		{
			// A side effect to keep in mind: asking about a point the pawn already stands at makes
			// that point its anchor.
			Anchor = Goal;
			return 1;
		}
		// From a valid anchor the route graph's edge answers.
		if (!bSkipAnchorCheck && ValidAnchor())
		{
			UReachSpec* Edge = nullptr;
			if (Anchor && (Anchor->LiteFlags & UActorLite::bLiteRecord))
			{
				if (UNavigationPointLite* From = Cast<UNavigationPointLite>(Anchor))
					Edge = From->GetReachSpecTo(Goal);
			}
			else if (ANavigationPoint* From = Cast<ANavigationPoint>(Anchor))
				Edge = From->GetReachSpecTo(Goal);
			// With a valid anchor the graph has the last word. A missing edge means unreachable,
			// and no movement test follows.
			if (!Edge)
				return 0;
			// Sizes are compared as whole numbers, so a radius of 34.9 fits an edge of 34. Each
			// flag on the edge, R_TwoWay aside, must be among the pawn's own, and the pawn must
			// survive the edge's landing speed.
			return Edge->CollisionRadius >= (INT)CollisionRadius && Edge->CollisionHeight >= (INT)CollisionHeight && (Edge->ReachFlags & ~UReachSpec::R_TwoWay & ~GetReachFlags()) == 0 && (INT)MaxFallSpeed >= Edge->LandingSpeed;
		}
		// Half the squared limit, about 1060 units. A navigation point 1200 away is refused here,
		// while another actor at that distance passes the next check.
		if (Dir.SizeSquared() > 1125000.f)
			return 0;
	}
	if (Dir.SizeSquared() > MaxPointDistSq)
		return 0;
	if (!bLite && TouchesPainVolume(Goal))
		return 0;
	// The conditional covers the whole test: a goal in water needs bCanSwim, any other needs
	// walking or flying. A light record counts as out of water, as its volume is not read.
	if (!bLite && InWater(*Goal) ? !(PawnFlags1 & bCanSwim) : !(PawnFlags1 & (bCanFly | bCanWalk)))
		return 0;
	FCheckResult Hit;
	if (!bKnownVisible)
	{
		// A blocked line still counts as sight when the thing it hit is the goal itself.
		if (!OwningLevel->LineCheckFirstHit(Hit, this, Goal->Location, Location + FVector(0.f, 0.f, BaseEyeHeight), ReachTraceFlags, FVector(0.f, 0.f, 0.f)) && Hit.Actor != Goal)
			return 0;
	}
	if (!bLite && Goal->IsPawn() && Dir.Size() <= CollisionRadius + std::min(1.5f * CollisionRadius, PawnReachBonus) + Goal->CollisionRadius)
		return 1;
	FVector Dest = Goal->Location;
	const FVector Start = Location;
	// A falling goal is judged by where it will land: floor must lie within 400 units below it,
	// the pawn must fit there, and the spot must be visible.
	if (!bLite && Goal->Physics == PM_Falling)
	{
		Hit = FCheckResult();
		if (OwningLevel->LineCheckFirstHit(Hit, this, Dest - FVector(0.f, 0.f, 400.f), Dest, ReachTraceFlags, FVector(0.f, 0.f, 0.f)))
			return 0;
		Dest = Hit.Location + FVector(0.f, 0.f, CollisionRadius + ReachStepHeight);
		if (!OwningLevel->TeleportActor(this, Dest, true, false, false))
			return 0;
		Dest = Location;
		// The pawn has to be back at Start before the sight check below, which traces from its
		// Location.
		OwningLevel->TeleportActor(this, Start, true, true, false);
		Hit = FCheckResult();
		if (!OwningLevel->LineCheckFirstHit(Hit, this, Dest, Location + FVector(0.f, 0.f, BaseEyeHeight), ReachTraceFlags, FVector(0.f, 0.f, 0.f)) && Hit.Actor != Goal)
			return 0;
	}
	else if (Goal->CollisionRadius < CollisionRadius || Goal->CollisionHeight < CollisionHeight)
	{
		// A goal smaller than the pawn may sit where the pawn's cylinder does not fit, so the spot
		// the teleport settles on is used as the destination.
		if (OwningLevel->TeleportActor(this, Dest, true, false, false))
		{
			Dest = Location;
			OwningLevel->TeleportActor(this, Start, true, true, false);
		}
	}
	return ReachLastStep(Dest, Goal);
}

// One walking step: across, then over an obstacle if blocked, then down onto the floor. The pawn
// stays where the step ended, and the result tells the caller why it ended there.
INT APawn::WalkMove(FVector Delta, FCheckResult& Hit, AActor* Goal, FLOAT Threshold)
{
	const FVector GravDir(0.f, 0.f, GravityZ(*this) > 0.f ? 1.f : -1.f);
	// Bumping into the goal is arrival, except for a navigation point, which counts as an
	// obstacle. Arrival at those is left to ReachedDestination.
	const INT GoalResult = Goal && Cast<ANavigationPoint>(Goal) ? STEP_Blocked : STEP_Goal;
	Delta.Z = 0.f;
	const FVector Start = Location;
	Hit = FCheckResult();
	OwningLevel->MoveActor(this, Delta, Rotation, Hit, true, true);
	if (Goal && Hit.Actor == Goal)
		return GoalResult;
	if (Hit.Time < 1.f)
	{
		// Only the untravelled part is retried: a 128-unit move stopped at 0.25 leaves 96 to cover
		// at the raised height.
		Delta = Delta * (1.f - Hit.Time);
		const FVector BeforeStep = Location;
		Hit = FCheckResult();
		OwningLevel->MoveActor(this, -GravDir * ReachStepHeight, Rotation, Hit, true, true);
		Hit = FCheckResult();
		OwningLevel->MoveActor(this, Delta, Rotation, Hit, true, true);
		if (Goal && Hit.Actor == Goal)
			return GoalResult;
		Hit = FCheckResult();
		OwningLevel->MoveActor(this, GravDir * ReachStepHeight, Rotation, Hit, true, true);
		// Coming down on a steep surface undoes the climb but keeps the ground covered before the
		// obstacle.
		if (Hit.Time < 1.f && Hit.Normal.Z < WalkableZ)
		{
			OwningLevel->TeleportActor(this, BeforeStep, true, true, false);
			return STEP_Blocked;
		}
	}
	const FVector Spot = Location;
	Hit = FCheckResult();
	// Settles the pawn onto the floor as well as checking for it. With nothing walkable in range
	// the pawn goes back to the ledge, so that a jump can start from there.
	OwningLevel->MoveActor(this, GravDir * ReachGroundProbe, Rotation, Hit, true, true);
	if (Hit.Time == 1.f || Hit.Normal.Z < WalkableZ)
	{
		OwningLevel->TeleportActor(this, Spot, true, true, false);
		return STEP_WouldFall;
	}
	if (Goal && Hit.Actor == Goal)
		return GoalResult;
	// The distance gained is compared squared and includes height. Less than the threshold counts
	// as blocked, which keeps a stuck pawn from using up the step count.
	return (Location - Start).SizeSquared() >= Threshold * Threshold ? STEP_Moved : STEP_Blocked;
}

// Unlike WalkMove it keeps the vertical part of Delta, needs no floor, and does not come back down
// after rising over an obstacle.
INT APawn::FlyMove(FVector Delta, FCheckResult& Hit, AActor* Goal, FLOAT Threshold)
{
	const INT GoalResult = Goal && Cast<ANavigationPoint>(Goal) ? STEP_Blocked : STEP_Goal;
	const FVector Start = Location;
	Hit = FCheckResult();
	OwningLevel->MoveActor(this, Delta, Rotation, Hit, true, true);
	if (Goal && Hit.Actor == Goal)
		return GoalResult;
	if (Hit.Time < 1.f)
	{
		Delta = Delta * (1.f - Hit.Time);
		Hit = FCheckResult();
		OwningLevel->MoveActor(this, FVector(0.f, 0.f, ReachStepHeight), Rotation, Hit, true, true);
		Hit = FCheckResult();
		OwningLevel->MoveActor(this, Delta, Rotation, Hit, true, true);
		if (Goal && Hit.Actor == Goal)
			return GoalResult;
	}
	return (Location - Start).SizeSquared() >= Threshold * Threshold ? STEP_Moved : STEP_Blocked;
}

INT APawn::SwimMoveTest(FVector Delta, FCheckResult& Hit, AActor* Goal, FLOAT Threshold)
{
	const INT GoalResult = Goal && Cast<ANavigationPoint>(Goal) ? STEP_Blocked : STEP_Goal;
	const FVector Start = Location;
	Hit = FCheckResult();
	OwningLevel->MoveActor(this, Delta, Rotation, Hit, true, true);
	if (Goal && Hit.Actor == Goal)
		return GoalResult;
	if (!InWater(*this))
	{
		// Having left the water, the pawn is moved to the surface point and the step reports
		// blocked. SwimReachable checks the water itself to tell this from an obstacle.
		const FVector Surface = WaterSurfacePoint(Start, Location);
		if (Surface != Location)
		{
			Hit = FCheckResult();
			OwningLevel->MoveActor(this, Surface - Location, Rotation, Hit, true, true);
		}
		return STEP_Blocked;
	}
	if (Hit.Time < 1.f)
	{
		Delta = Delta * (1.f - Hit.Time);
		Hit = FCheckResult();
		OwningLevel->MoveActor(this, FVector(0.f, 0.f, ReachStepHeight), Rotation, Hit, true, true);
		Hit = FCheckResult();
		OwningLevel->MoveActor(this, Delta, Rotation, Hit, true, true);
		if (Goal && Hit.Actor == Goal)
			return GoalResult;
	}
	return (Location - Start).SizeSquared() >= Threshold * Threshold ? STEP_Moved : STEP_Blocked;
}

INT APawn::WalkReachable(FVector Destination, INT ReachFlags, AActor* Goal)
{
	if (!OwningLevel)
		return 0;
	FReachRestore Restore(*this);
	// A jumper strides at least 128 units and others at least 12, but never less than the pawn's
	// own radius.
	const FLOAT StepLength = std::max(CollisionRadius, (PawnFlags1 & bCanJump) ? 128.f : 12.f);
	FLOAT CurrentStep = StepLength;
	ReachFlags |= REACH_Walk;
	bool Success = false;
	// Runs at most ReachMaxSteps + 1 times. Running out leaves Success false, so a route that is
	// too long counts as unreachable.
	for (INT Count = ReachMaxSteps; Count >= 0; --Count)
	{
		FVector Dir = Destination - Location;
		if (ReachedDestination(Dir, Goal))
		{
			Success = true;
			break;
		}
		Dir.Z = 0.f;
		FLOAT Threshold = LastStepThreshold;
		if (Dir.Size() >= StepLength)
		{
			Dir = Dir.NormalOrZero() * CurrentStep;
			Threshold = FullStepThreshold;
		}
		FCheckResult Hit;
		INT Step = WalkMove(Dir, Hit, Goal, Threshold);
		if (Step == STEP_Goal)
		{
			Success = true;
			break;
		}
		// The ways on are tried in order: fly the rest, jump, or shorten the stride. A pawn with
		// neither ability gets one shorter stride at a ledge; a further ledge or a plain obstacle
		// ends the test.
		if (Step != STEP_Moved)
		{
			if (Region.ZoneNumber == 0)
				break;
			if (PawnFlags1 & bCanFly)
			{
				// The flags gathered so far go along and come back extended, or as 0 on failure.
				// The same holds for the swim handover below.
				ReachFlags = FlyReachable(Destination, ReachFlags, Goal);
				Success = ReachFlags != 0;
				break;
			}
			if (PawnFlags1 & bCanJump)
			{
				ReachFlags |= REACH_Jump;
				if (Step == STEP_WouldFall)
				{
					FVector Target = Destination;
					// Aims at the height the pawn's centre would have on the goal's floor. A goal
					// of height 50 and a pawn of 78 raise the target by 28.
					if (Goal)
						Target.Z -= Goal->CollisionHeight - CollisionHeight;
					// On success the pawn is left at the landing spot, and the walk resumes from
					// there.
					if (!JumpReachable(Target))
						break;
				}
				else
				{
					Step = JumpUpStep(Dir);
					if (Step == STEP_Goal)
					{
						Success = true;
						break;
					}
					if (Step == STEP_Blocked)
						break;
				}
			}
			else if (Step == STEP_WouldFall && CurrentStep > ReachStepHeight)
				CurrentStep = ReachStepHeight;
			else
				break;
		}
		if (TouchesPainVolume(this))
			break;
		if (InWater(*this))
		{
			if (PawnFlags1 & bCanSwim)
			{
				ReachFlags = SwimReachable(Destination, ReachFlags, Goal);
				Success = ReachFlags != 0;
			}
			break;
		}
	}
	return Success ? ReachFlags : 0;
}

INT APawn::FlyReachable(FVector Destination, INT ReachFlags, AActor* Goal)
{
	if (!OwningLevel)
		return 0;
	FReachRestore Restore(*this);
	const FLOAT StepLength = std::max(CollisionRadius, 200.f);
	ReachFlags |= REACH_Fly;
	bool Success = false;
	for (INT Count = ReachMaxSteps; Count >= 0; --Count)
	{
		const FVector Offset = Destination - Location;
		if (ReachedDestination(Offset, Goal))
		{
			Success = true;
			break;
		}
		const FReachStep Next = StepAlong(Offset, StepLength);
		FCheckResult Hit;
		const INT Step = FlyMove(Next.Dir, Hit, Goal, Next.Threshold);
		if (Step == STEP_Goal)
		{
			Success = true;
			break;
		}
		if (Step == STEP_Blocked)
			break;
		if (InWater(*this))
		{
			if ((PawnFlags1 & bCanSwim) && !TouchesPainVolume(this))
			{
				ReachFlags = SwimReachable(Destination, ReachFlags, Goal);
				Success = ReachFlags != 0;
			}
			break;
		}
	}
	return Success ? ReachFlags : 0;
}

INT APawn::SwimReachable(FVector Destination, INT ReachFlags, AActor* Goal)
{
	if (!OwningLevel)
		return 0;
	FReachRestore Restore(*this);
	const FLOAT StepLength = std::max(CollisionRadius, 200.f);
	ReachFlags |= REACH_Swim;
	bool Success = false;
	for (INT Count = ReachMaxSteps; Count >= 0; --Count)
	{
		const FVector Offset = Destination - Location;
		if (ReachedDestination(Offset, Goal))
		{
			Success = true;
			break;
		}
		const FReachStep Next = StepAlong(Offset, StepLength);
		FCheckResult Hit;
		const INT Step = SwimMoveTest(Next.Dir, Hit, Goal, Next.Threshold);
		if (Step == STEP_Goal)
		{
			Success = true;
			break;
		}
		if (InWater(*this))
		{
			// Checked before anything else in water, so pain or a step that gained too little ends
			// the swim.
			if (TouchesPainVolume(this) || Step != STEP_Moved)
				break;
			continue;
		}
		// Out of the water: fly on, or climb onto a shore within reach.
		if (PawnFlags1 & bCanFly)
		{
			ReachFlags = FlyReachable(Destination, ReachFlags, Goal);
			Success = ReachFlags != 0;
		}
		else if ((PawnFlags1 & bCanWalk) && Destination.Z < Location.Z + 90.f + ReachStepHeight)
		{
			Hit = FCheckResult();
			// Lifts the pawn clear of the water by at least its own height plus a step. Only a
			// completely free rise goes on to the shore test.
			OwningLevel->MoveActor(this, FVector(0.f, 0.f, std::max(CollisionHeight + ReachStepHeight, Destination.Z - Location.Z)), Rotation, Hit, true, true);
			if (Hit.Time == 1.f)
			{
				// The flight only probes the way to the shore and does not ask for bCanFly. The
				// flags are then replaced by REACH_Walk alone, dropping those gathered before.
				Success = FlyReachable(Destination, ReachFlags, Goal) != 0;
				ReachFlags = REACH_Walk;
			}
		}
		break;
	}
	return Success ? ReachFlags : 0;
}

// Tries an obstacle too high for WalkMove: up 61, across, then down as much as 96, which can end
// 35 below the raised start. The pawn is left where it lands.
INT APawn::JumpUpStep(FVector Delta)
{
	const FVector Spot = Location;
	FCheckResult Hit;
	OwningLevel->MoveActor(this, FVector(0.f, 0.f, JumpUpHeight), Rotation, Hit, true, true);
	const INT Step = WalkMove(Delta, Hit, nullptr, FullStepThreshold);
	if (Step == STEP_Blocked)
	{
		OwningLevel->TeleportActor(this, FVector(Spot.X, Spot.Y, Location.Z), true, true, false);
		return STEP_Blocked;
	}
	Hit = FCheckResult();
	OwningLevel->MoveActor(this, FVector(0.f, 0.f, -JumpUpDrop), Rotation, Hit, true, true);
	const FVector Moved = Location - Spot;
	// Only flat distance counts, so rising and dropping on the spot is still blocked.
	if (Moved.X * Moved.X + Moved.Y * Moved.Y < FullStepThreshold * FullStepThreshold)
		return STEP_Blocked;
	return Step;
}

// Moves the pawn to the landing spot and leaves it there even when the answer is 0, so the caller
// must restore it. A jump is useful only if it lands nearer the destination, measured flat.
UBOOL APawn::JumpReachable(FVector Destination)
{
	const FVector Start = Location;
	const FVector V = SuggestJumpVelocity(Destination, GroundSpeed, 0.f);
	if (!JumpLanding(V, 1))
		return 0;
	if (TouchesPainVolume(this) || (InWater(*this) && !(PawnFlags1 & bCanSwim)))
		return 0;
	return Size2D(Destination - Location) < Size2D(Destination - Start);
}

FVector APawn::SuggestJumpVelocity(FVector Destination, FLOAT MaxXYSpeed, FLOAT BaseZSpeed)
{
	const FLOAT G = GravityZ(*this);
	const FVector Dir = Destination - Location;
	const FLOAT Dist = Size2D(Dir);
	// Straight above or below there is no direction to divide out, so the jump goes straight up.
	if (Dist == 0.f)
		return FVector(0.f, 0.f, std::max(BaseZSpeed, JumpZ));
	const FVector Flat(Dir.X / Dist, Dir.Y / Dist, 0.f);
	if (G >= 0.f || GroundSpeed <= 0.f)
		return Flat * GroundSpeed;
	const FLOAT Time = Dist / GroundSpeed;
	// Solves height = speed × time + half gravity × time². At ground speed 400 and gravity -800, a
	// level 200 units takes 0.5 seconds and needs 200 upward.
	const FLOAT NeededZ = Dir.Z / Time - 0.5f * G * Time;
	// A half jump is used when it suffices. With JumpZ 420, a need of 200 is met by 210, and a
	// need of 600 gets the full 420.
	if (BaseZSpeed < NeededZ)
		BaseZSpeed += NeededZ <= BaseZSpeed + 0.5f * JumpZ ? 0.5f * JumpZ : JumpZ;
	FLOAT XYSpeed = MaxXYSpeed;
	const FLOAT Q = BaseZSpeed * BaseZSpeed + 2.f * G * Dir.Z;
	if (Q >= 0.f)
	{
		// With gravity negative this is the later crossing of the target height, on the way down.
		// A speed of 210 under -800 flies 0.525 seconds, so 200 units need about 381 across. A
		// negative Q means the jump never gets that high, and MaxXYSpeed stands.
		const FLOAT FlightTime = (-BaseZSpeed - std::sqrt(Q)) / G;
		XYSpeed = FlightTime > 0.f ? std::min(GroundSpeed, Dist / FlightTime) : GroundSpeed;
	}
	return FVector(Flat.X * XYSpeed, Flat.Y * XYSpeed, BaseZSpeed);
}

// Flies the pawn along the jump in steps of JumpTimeStep until it lands, enters water or fails.
// Returns whether it ended away from Start; bKeepLanding leaves it there.
UBOOL APawn::JumpLanding(FVector StartVelocity, UBOOL bKeepLanding)
{
	if (!OwningLevel)
		return 0;
	const FVector Start = Location;
	FVector V = StartVelocity;
	bool Back = false;
	for (INT Step = 1;; ++Step)
	{
		const APhysicsVolume* Volume = PhysicsVolume;
		if (Volume && InWater(*this))
			V = V * (1.f - JumpTimeStep * Volume->FluidFriction);
		V = V + (Volume ? Volume->Gravity : FVector(0.f, 0.f, 0.f)) * JumpTimeStep;
		// The zone's own velocity carries the pawn for this step but is not added to V, so it does
		// not build up.
		const FVector Delta = (V + (Volume ? Volume->ZoneVelocity : FVector(0.f, 0.f, 0.f))) * JumpTimeStep;
		FCheckResult Hit;
		OwningLevel->MoveActor(this, Delta, Rotation, Hit, true, true);
		// Tested before the fall speed, so a plunge into water is accepted at any speed.
		if (InWater(*this))
			break;
		if (V.Z < -MaxFallSpeed)
		{
			Back = true;
			break;
		}
		if (Hit.Time < 1.f)
		{
			if (Hit.Normal.Z >= WalkableZ)
				break;
			// A steep wall: slide along it; a second blocked slide ends
			// the jump unless both walls are steep.
			const FVector Slide = (Delta - Hit.Normal * (Delta | Hit.Normal)) * (1.f - Hit.Time);
			if ((Slide | Delta) >= 0.f)
			{
				const FVector OldNormal = Hit.Normal;
				Hit = FCheckResult();
				OwningLevel->MoveActor(this, Slide, Rotation, Hit, true, true);
				if (Hit.Time < 1.f)
				{
					if (Hit.Normal.Z >= WalkableZ || OldNormal.Z >= WalkableZ)
						break;
				}
			}
		}
		// The loop has no condition of its own; the step limit here guarantees that it ends.
		if (Region.ZoneNumber == 0 || Step >= JumpMaxSteps)
		{
			Back = true;
			break;
		}
	}
	if (Back)
		OwningLevel->TeleportActor(this, Start, true, true, false);
	// Must be read before the pawn is put back below. A failed jump has already been returned to
	// Start and so reads as not moved.
	const UBOOL Moved = Location != Start;
	if (!bKeepLanding)
		OwningLevel->TeleportActor(this, Start, true, true, false);
	return Moved;
}

FVector APawn::SuggestFallVelocity(AActor* Actor, FVector Destination, FVector Start, FLOAT MaxXYSpeed, FLOAT BaseZ, FLOAT InJumpZ,
	FLOAT MaxXYSpeed2)
{
	const FLOAT G = Actor ? GravityZ(*Actor) : 0.f;
	const APhysicsVolume* VolumeDefaults = (const APhysicsVolume*)APhysicsVolume::GetClassObject()->GetDefaultObject();
	const FLOAT G0 = VolumeDefaults ? VolumeDefaults->Gravity.Z : G;
	const FVector Dir = Destination - Start;
	const FLOAT Dist = Size2D(Dir);
	if (Dist == 0.f || MaxXYSpeed == 0.f)
		return FVector(0.f, 0.f, std::max(BaseZ, InJumpZ));
	const FVector Flat(Dir.X / Dist, Dir.Y / Dist, 0.f);
	if (G >= 0.f)
		return Flat * MaxXYSpeed;
	FLOAT Time = Dist / MaxXYSpeed;
	// In gravity weaker than the class default, a lower destination shortens the time by that of a
	// free fall: a drop of 200 at -400 takes off one second.
	if (Dir.Z < 0.f && G > G0)
		Time -= std::sqrt(Dir.Z / (0.5f * G));
	// A flight of no time: the whole jump, at the full speed across.
	if (Time <= 0.f)
		return FVector(Flat.X * MaxXYSpeed, Flat.Y * MaxXYSpeed, BaseZ + InJumpZ);
	FLOAT NeededZ = Dir.Z / Time - 0.5f * G * Time;
	if (Dir.Z > 0.f && G <= G0)
		NeededZ += 50.f;
	FLOAT XYSpeed = MaxXYSpeed;
	FLOAT Z = BaseZ;
	if (BaseZ > NeededZ)
	{
		const FLOAT Q = std::max(0.f, BaseZ * BaseZ + 2.f * G * Dir.Z);
		const FLOAT FlightTime = (std::sqrt(Q) - BaseZ) / G;
		XYSpeed = std::min(Dist / std::max(FlightTime, 0.05f), MaxXYSpeed2);
	}
	else
	{
		// The upward speed is capped at BaseZ + InJumpZ, and the speed across shrinks by the same
		// share. With 420 available, 600 needed and 400 across, the result is 280 across.
		Z = std::min(BaseZ + InJumpZ, NeededZ);
		if (NeededZ > BaseZ + InJumpZ)
			XYSpeed = MaxXYSpeed * (BaseZ + InJumpZ) / NeededZ;
	}
	return FVector(Flat.X * XYSpeed, Flat.Y * XYSpeed, Z);
}
