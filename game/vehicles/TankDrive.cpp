// The tank AI's drive: the drive step along the route, the sweep for
// soldiers in the way, the route skip, the terrain-route flag and the
// controller's tick with its stuck recovery.
#include "core/base/PoolAllocator.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/level/CheckResult.h"
#include "engine/level/CollisionHash.h"
#include "engine/level/Level.h"
#include "engine/pawn/RouteRecords.h"
#include "engine/render/Terrain.h"
#include "game/ai/AIEvents.h"
#include "game/vehicles/Tank.h"
#include "game/vehicles/TankController.h"
#include "net/service/JexBaseNames.h"

#include <algorithm>
#include <cmath>

namespace
{
	// Drives the tank along its route and notices when it is stuck. Tick runs the base controller
	// first, then either a throttled MoveStep while bMoving is set or a turn step while bRotating
	// is, and last updates the stuck and recovery timers from the inputs those steps left.
	// MoveStep halts for a target, plans a route when bPathPlanned is clear, follows MoveGoal and
	// writes Steering and Throttle. Recovery feeds back into it through RecoveryTime,
	// RecoveryReverse and the bReversing flag, so the order within a tick matters.
	constexpr FLOAT MoveStepInterval = 0.05f;
	constexpr FLOAT BlockerCheckInterval = 0.1f;
	constexpr FLOAT SightCheckInterval = 0.1f;
	constexpr FLOAT HoldFacingSeconds = 1.f;
	constexpr FLOAT RouteSkipInterval = 2.f;
	constexpr DWORD SightTraceFlags = 0x286;
	// The route skip's sweep meets the world only; the blocker sweep meets
	// pawns.
	constexpr DWORD SweepTraceFlags = 0x200086;
	constexpr DWORD BlockerTraceFlags = 0x200001;
	// Route entries the drive walks and shifts.
	constexpr INT RouteEntries = 16;
	constexpr INT RouteShifted = 14;
	// The terrain route: within this of the segment's line.
	constexpr FLOAT TerrainCorridor = 200.f;
	// The final approach: within this of the goal, over this.
	constexpr FLOAT ApproachRange = 400.f;
	constexpr FLOAT ApproachScale = 600.f;
	// Stuck: inputs this large count, a yaw rate and a speed under these
	// are standing; after StuckLimit seconds the tank recovers, or stops
	// within StuckStopRange of its goal.
	constexpr FLOAT ActiveThrottle = 0.03f;
	constexpr FLOAT StillYawRate = 6.f;
	constexpr FLOAT StillSpeed = 10.f;
	constexpr FLOAT StuckLimit = 5.f;
	constexpr FLOAT StuckStopRange = 600.f;
	constexpr FLOAT PushRecovery = 1.5f;
	constexpr FLOAT ReverseRecovery = 3.f;

	FLOAT Clamp(FLOAT V, FLOAT Lo, FLOAT Hi) { return std::min(std::max(V, Lo), Hi); }
	FLOAT FlatDistance(const FVector& A, const FVector& B)
	{
		const FLOAT X = A.X - B.X, Y = A.Y - B.Y;
		return std::sqrt(X * X + Y * Y);
	}

	struct FApproachingParms
	{
		FVector Direction;
		APawn* Tank;
	};
}

// Full steering up to an alignment of 0.99, about 8 degrees off, then a linear fade to 0 at 1. An
// alignment of 0.995 gives K = 0.5, so 0.5 for a goal on the right and -0.5 on the left.
FLOAT ATankController::DriveSteering(FLOAT D, bool bGoalRight)
{
	// Worked in double: in float an alignment of exactly 1 gives a k just
	// short of 1, and a tank facing its goal would still steer.
	const double K = std::min(std::max(((double)D - 0.99) * 100.0, 0.0), 1.0);
	return (FLOAT)(bGoalRight ? 1.0 - K : K - 1.0);
}

// The inputs are zeroed because the vehicle would otherwise keep the last ones written. bMoving is
// cleared even when the pawn is no tank.
void ATankController::StopDriving()
{
	if (ATank* T = Cast<ATank>(Pawn))
	{
		T->ClaimUnClaimNavPoints();
		T->Steering = T->Throttle = 0.f;
	}
	TankFlags &= ~bMoving;
}

// Walks the route cache with LookAheadDistance as a budget. With 1000 units and segments of 600
// and 700, the first is swept whole and the second for the 400 left, and the walk stops there. A
// result of 0 can also mean that the next check is not due yet.
UBOOL ATankController::CheckPathBlockers()
{
	const FLOAT Now = LevelTime();
	if (NextBlockerCheckTime > Now || !Pawn || !OwningLevel)
		return 0;
	NextBlockerCheckTime = Now + BlockerCheckInterval;
	AjexVehicle* Vehicle = Cast<AjexVehicle>(Pawn);
	ATank* T = Cast<ATank>(Pawn);
	FLOAT Left = Vehicle ? Vehicle->LookAheadDistance : 0.f;
	// When reversing, the sweep starts behind the hull, the side that leads.
	FVector Facing = (GlobalMath.UnitCoords / Pawn->Rotation).XAxis;
	if (T && (T->TankDriveFlags & ATank::bReversing))
		Facing = -Facing;
	const FLOAT R = Pawn->CollisionRadius, H = Pawn->CollisionHeight;
	FVector S = Pawn->Location + Facing * (1.1f * R);
	const FVector Extent(0.65f * R, 0.65f * R, H);
	INT Friends = 0;
	RegisterJexBaseNames();
	// The hit lists live in scratch memory, released by Mark.Pop, so the loop must not return out
	// of the function.
	FMemMark Mark(GetScratchMem());
	for (INT i = 0; i < RouteEntries && RoutePath[i]; i++)
	{
		const FVector Segment = RoutePath[i]->Location - S;
		const FLOAT P = Segment.Size();
		// An entry where the sweep stands adds no length and no sweep.
		if (P <= 0.f)
			continue;
		const bool bLast = Left < P;
		const FVector End = bLast ? S + Segment * (Left / P) : RoutePath[i]->Location;
		const FVector Direction = Segment.NormalOrZero();
		for (FCheckResult* Hit = OwningLevel->LineCheckAllHits(GetScratchMem(), End, S, Extent, Level, BlockerTraceFlags, Pawn); Hit; Hit = Hit->Next)
		{
			APawn* Other = Hit->Actor && (Hit->Actor->ActorFlags1 & bIsPawn) ? (APawn*)Hit->Actor : nullptr;
			// Skips the dead, the tank itself and pawns standing on it, who would otherwise halt
			// it for good.
			if (!Other || Other == Pawn || Other->Health <= 0 || Other->Base == Pawn)
				continue;
			FApproachingParms Parms = {Direction, Pawn};
			// Pawns of both sides are told, with the direction of the segment they were met on;
			// only teammates count toward a halt.
			RaiseAIEvent(Other, JEXBASE_Approaching, Parms);
			if (Other->IsSameTeam(Pawn))
				Friends++;
		}
		if (bLast)
			break;
		S = RoutePath[i]->Location;
		Left -= P;
	}
	Mark.Pop();
	if (!Friends)
		return 0;
	// Drops the 0.1 second wait while a friend is in the way. Otherwise the next call within it
	// would return 0 and let the tank move with the friend still there.
	NextBlockerCheckTime = 0.f;
	return 1;
}

UBOOL ATankController::ShouldAdvanceRoute()
{
	const FLOAT Now = LevelTime();
	if (!(NextRouteSkipCheckTime < Now) || !Pawn || !OwningLevel)
		return 0;
	// Set before the route is looked at, so a refusal costs the full two seconds as well.
	NextRouteSkipCheckTime = Now + RouteSkipInterval;
	UActorLite* First = RoutePath[0];
	UActorLite* Second = RoutePath[1];
	if (!First || !Second)
		return 0;
	const FRouteRecord Record = FRouteRecord::Of(First);
	// Both points must be joined by an edge; a clear sweep alone does not allow the skip.
	if (!Record || !Record.GetReachSpecTo(Second))
		return 0;
	const FLOAT R = Pawn->CollisionRadius, H = Pawn->CollisionHeight;
	FCheckResult Hit;
	return OwningLevel->LineCheckFirstHit(Hit, Pawn, Second->Location, Pawn->Location, SweepTraceFlags, FVector(1.3f * R, 1.3f * R, 0.6f * H));
}

// The flag is rewritten on each call: any test that fails, such as a missing edge, clears it.
void ATankController::UpdateTerrainRoute()
{
	ATank* T = Cast<ATank>(Pawn);
	UActorLite* From = T ? T->LastReachedNavPoint : nullptr;
	UActorLite* To = MoveGoal;
	bool bOnTerrain = false;
	const FVector Origin(0.f, 0.f, 0.f);
	// A location of exactly zero is treated as no usable position.
	if (From && To && From != To && From->Location != Origin && To->Location != Origin)
	{
		const FRouteRecord Record = FRouteRecord::Of(From);
		UReachSpec* Edge = Record ? Record.GetReachSpecTo(To) : nullptr;
		if (Edge && !(Edge->ReachFlags & (UReachSpec::R_ForcedC | UReachSpec::R_ForcedD)))
		{
			const FVector Along = FVector(To->Location.X - From->Location.X, To->Location.Y - From->Location.Y, 0.f).NormalOrZero();
			const FVector Offset(T->Location.X - From->Location.X, T->Location.Y - From->Location.Y, 0.f);
			// Taking away the part along the segment leaves the sideways distance. From (0,0) to
			// (1000,0) with the tank at (300,150), the part along is 300 and Off is 150, inside
			// the corridor. The line has no ends here, so only sideways distance counts.
			const FLOAT Off = (Offset - Along * (Offset | Along)).Size();
			const bool bTerrainEnds = Cast<ATerrainInfo>(From->Base) && Cast<ATerrainInfo>(To->Base);
			bOnTerrain = Off < TerrainCorridor && bTerrainEnds;
		}
	}
	if (T)
		T->PawnFlags2 = bOnTerrain ? (T->PawnFlags2 | APawn::bOnTerrainRoute) : (T->PawnFlags2 & ~APawn::bOnTerrainRoute);
}

void ATankController::MoveStep()
{
	ATank* T = Cast<ATank>(Pawn);
	if (!T)
		return;
	Tank = T;
	// bMoving stays set, so the drive resumes where it was once neither flag applies.
	if ((TankFlags & bHeld) || (T->TankDriveFlags & ATank::bTankDisabled))
	{
		T->Steering = T->Throttle = 0.f;
		return;
	}
	const FLOAT Now = LevelTime();
	if ((TankFlags & bFaceTarget) && FaceTarget)
	{
		// One clear sight line halts the tank for a second, during which no further trace is made.
		// When the second is over the sight is tested again, and a target still in view and range
		// renews the halt.
		bool bHalt = Now < HoldUntilTime;
		if (!bHalt && (FaceTarget->Location - T->Location).Size() < EngageRange && NextSightCheckTime < Now)
		{
			NextSightCheckTime = Now + SightCheckInterval;
			FCheckResult Hit;
			if (OwningLevel && OwningLevel->LineCheckFirstHit(Hit, T, FaceTarget->Location, T->Location, SightTraceFlags, FVector(0.f, 0.f, 0.f)))
			{
				HoldUntilTime = Now + HoldFacingSeconds;
				bHalt = true;
			}
		}
		if (bHalt)
		{
			T->Throttle = 0.f;
			Focus = FaceTarget;
			RotationStep();
			return;
		}
	}
	// Reaching a point clears bPathPlanned, so the route is searched anew from there on the next
	// step. Without a goal or a route the drive ends.
	if (!(TankFlags & bPathPlanned))
	{
		UActorLite* First = DriveGoal ? FindTankPath(DriveGoal, nullptr) : nullptr;
		if (!First)
		{
			StopDriving();
			return;
		}
		CurrentPathNode = First;
		MoveGoal = (AActor*)First;
		TankFlags |= bPathPlanned;
	}
	if (!MoveGoal)
	{
		StopDriving();
		return;
	}
	if (T->ReachedDestination(MoveGoal->Location - T->Location, MoveGoal))
	{
		if (T->LastReachedNavPoint != MoveGoal)
			T->LastReachedNavPoint = MoveGoal;
		// The route point is reached; only the final goal within reach too ends the drive.
		// Otherwise the inputs stay as they were until the next step has planned on.
		if (DriveGoal && T->ReachedDestination(DriveGoal->Location - T->Location, DriveGoal))
		{
			StopDriving();
			T->TankDriveFlags &= ~ATank::bReversing;
		}
		else
			TankFlags &= ~bPathPlanned;
		return;
	}
	if (ShouldAdvanceRoute())
	{
		// The skipped point counts as reached, so it must be stored before the shift;
		// UpdateTerrainRoute measures from it. ShouldAdvanceRoute has made sure that a second
		// entry exists, so MoveGoal is not null afterwards.
		T->LastReachedNavPoint = RoutePath[0];
		for (INT i = 0; i < RouteShifted; i++)
			RoutePath[i] = RoutePath[i + 1];
		CurrentPathNode = RoutePath[0];
		MoveGoal = (AActor*)RoutePath[0];
	}
	UpdateTerrainRoute();

	const bool bReversing = (T->TankDriveFlags & ATank::bReversing) != 0;
	const FVector Direction = FlatDirectionTo(MoveGoal->Location);
	// In reverse the rear is what must point at the goal, so alignment and side are measured from
	// there.
	const FVector Facing = bReversing ? -FlatFacing() : FlatFacing();
	const FLOAT D = Facing | Direction;
	T->Steering = DriveSteering(D, (Facing ^ Direction).Z < 0.f);
	T->Throttle = ThrottleForAlignment(D);
	if (T->Throttle >= 0.5f && (TankFlags & bCheckBlockers) && CheckPathBlockers())
		T->Throttle = T->Steering = 0.f;

	if (DriveGoal)
	{
		const FLOAT R = FlatDistance(T->Location, DriveGoal->Location);
		if (R <= ApproachRange)
		{
			const FVector Approach(T->ApproachVector.X, T->ApproachVector.Y, 0.f);
			// Projects the direction of travel on the tank's approach vector; a negative result
			// ends the drive.
			const FLOAT S = (FlatFacing() | Approach) * (bReversing ? -1.f : 1.f) / ApproachScale;
			if (S < 0.f)
			{
				StopDriving();
				return;
			}
			// The wanted throttle falls with distance. At 350 units with S = 0.1 it is 0.3 - 0.1 =
			// 0.2; averaged with a previous 0.5 it gives 0.35, which can only lower the throttle
			// already set.
			const FLOAT U = Clamp(std::max((R - 50.f) / 1000.f, 0.f) - S, -1.f, 1.f);
			SmoothedThrottle = Clamp(0.5f * SmoothedThrottle + 0.5f * U, -1.f, 1.f);
			T->Throttle = std::min(T->Throttle, SmoothedThrottle);
		}
	}
	// Stored before the signs below are applied, so the average works on throttle in the direction
	// of travel, forward or reverse.
	SmoothedThrottle = T->Throttle;
	// The push recovery drives against the present direction while its timer runs. In reverse the
	// two signs cancel and the throttle is positive.
	const bool bRecoveryPush = T->RecoveryReverse == 0.f && T->RecoveryTime > 0.f;
	T->Throttle = T->Throttle * (bReversing ? -1.f : 1.f) * (bRecoveryPush ? -1.f : 1.f);
}

UBOOL ATankController::Tick(INT TickType, FLOAT DeltaSeconds)
{
	// A tick the base controller passes over (viewports only, or unseen)
	// runs no physics for the tank either: no drive step, and no stuck
	// time for a tank that did not get the chance to move.
	const bool bPassedOver = PassesTickOver(TickType);
	const UBOOL bTicked = AjexAIController::Tick(TickType, DeltaSeconds);
	if (bPassedOver)
		return bTicked;
	// Pawn is tested after the base tick, as everything below depends on it.
	if (!bTicked || !Pawn)
		return 0;
	const FLOAT Now = LevelTime();
	// Driving takes precedence: a turn flag set at the same time is left alone until bMoving
	// clears.
	if (TankFlags & bMoving)
	{
		if (NextMoveStepTime < Now)
		{
			NextMoveStepTime = Now + MoveStepInterval;
			MoveStep();
		}
	}
	else if (TankFlags & bRotating)
	{
		if (!Pawn->IsA(AjexSVehicle::GetClassObject()) || RotationStep())
			TankFlags &= ~bRotating;
	}
	ATank* T = Cast<ATank>(Pawn);
	if (!T)
		return 1;
	Tank = T;

	// The yaw turned since the last tick, folded into a half turn either
	// way; a tick without time leaves the smoothed rate as it was.
	const INT Raw = T->PreviousRotation.Yaw - T->Rotation.Yaw + 32768;
	const INT Folded = (Raw < 0 ? -((-Raw) & 0xFFFF) : (Raw & 0xFFFF)) - 32768;
	// Scaled to yaw units per thirtieth of a second: a steady 600 units a second gives 20, well
	// over StillYawRate.
	if (DeltaSeconds > 0.f)
		T->SmoothedYawRate = 0.9f * T->SmoothedYawRate + 0.1f * (FLOAT)Folded / (DeltaSeconds * 30.f);

	if (T->RecoveryTime <= 0.f)
	{
		// Steering alone counts as trying to move, so a tank that cannot turn on the spot is found
		// stuck too. Any tick with enough yaw rate or speed starts the count again.
		const bool bActive = std::fabs(T->Throttle) >= ActiveThrottle || T->Steering != 0.f;
		if (bActive && std::fabs(T->SmoothedYawRate) < StillYawRate && T->Velocity.Size() < StillSpeed)
			T->StuckTime += DeltaSeconds;
		else
			T->StuckTime = 0.f;
	}
	else
	{
		T->RecoveryTime -= DeltaSeconds;
		if (T->RecoveryTime <= 0.f)
		{
			// The longer recovery flipped the direction of travel when it began; this flips it
			// back, if a drive is still running, so that the tank goes on as before.
			if (T->RecoveryReverse != 0.f && (TankFlags & bMoving))
				T->TankDriveFlags ^= ATank::bReversing;
			T->RecoveryReverse = 0.f;
		}
	}

	if (T->StuckTime > StuckLimit)
	{
		// Near the goal the tank settles for where it is. Elsewhere throttle without motion brings
		// the 1.5 second push the other way, and steering without throttle brings three seconds in
		// the opposite direction.
		if (DriveGoal && FlatDistance(T->Location, DriveGoal->Location) <= StuckStopRange)
			StopDriving();
		else if (T->Throttle != 0.f)
			T->RecoveryTime = PushRecovery;
		else
		{
			T->RecoveryReverse = 1.f;
			T->TankDriveFlags ^= ATank::bReversing;
			T->RecoveryTime = ReverseRecovery;
		}
		// The count starts from zero, so a recovery that did not help is followed by another only
		// after five more stuck seconds.
		T->StuckTime = 0.f;
	}
	// Saved last, since the yaw change above compares with the previous tick's rotation.
	T->PreviousRotation = T->Rotation;
	return 1;
}
