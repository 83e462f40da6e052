// The moving half of the navigation controller: its manoeuvre tick, the
// route planner (the plain search, the cover-aware search for long cover
// manoeuvres, mounts and the zigzag along a leg) and the paced path step
// (stuck handling, jumps, side-steps round other soldiers, posture
// requests on a cover route and the arrival tests).
#include "core/base/Random.h"
#include "core/math/MathGlobals.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/level/CheckResult.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/Pawn.h"
#include "engine/pawn/ReachEdges.h"
#include "engine/pawn/RouteRecords.h"
#include "engine/render/Terrain.h"
#include "game/ai/AIEvents.h"
#include "game/ai/mind/Mind.h"
#include "game/ai/navigation/NavigationController.h"
#include "game/pawns/JexPawn.h"
#include "game/squads/Unit.h"

#include <algorithm>
#include <cmath>

using namespace NavigationRecords;

namespace
{
	constexpr DWORD GroundTraceFlags = 0x200086;
	constexpr DWORD AheadTraceFlags = 0x201;
	constexpr DWORD SideStepTraceFlags = 0x200287;
	// A side-stepping pawn's own way past the pawns: what stays put and
	// would stop it (the walls, the movers and the crates that block it,
	// not a trigger).
	constexpr DWORD OwnWayTraceFlags = (SideStepTraceFlags & ~TRACE_Pawns) | TRACE_Others | TRACE_Blocking;
	constexpr DWORD ProbeTraceFlags = 0x200286;
	constexpr FLOAT ProbeRise = 35.f;
	constexpr FLOAT GroundDrop = 200.f;
	constexpr FLOAT MountProbeHeight = 110.f;
	constexpr FLOAT StuckSpeed = 5.f;
	// Seconds of StuckTime. From 2 on StepPath calls HandleStuck, which blocks the move target and
	// has the route planned again; from 4 on it tries a teleport to that target instead.
	constexpr FLOAT BlockAfter = 2.f;
	constexpr FLOAT TeleportAfter = 4.f;
	// Seconds added to the time a leg is given; StepPath treats a timer below zero as being stuck.
	constexpr FLOAT LegSlack = 2.f;
	constexpr FLOAT PawnGoalSeconds = 1.2f;
	constexpr FLOAT TerrainLegWidth = 15.f;

	struct FPawnParms
	{
		APawn* Pawn;
	};
	struct FByteParms
	{
		BYTE Value;
	};

	const FVector ZeroVector(0.f, 0.f, 0.f);

	bool IsZero(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }

	FVector Flat(const FVector& V) { return FVector(V.X, V.Y, 0.f); }

	// Vectors shorter than about 0.0003 come back unchanged, so a pawn standing on its destination
	// gets a direction of almost no length.
	FVector UnitOrSame(const FVector& V) { return V.SizeSquared() < 1e-7f ? V : V.NormalOrZero(); }

	FVector YawDirection(INT Yaw) { return (GlobalMath.UnitCoords / FRotator(0, Yaw, 0)).XAxis; }

	// Drops the half turn, so opposite headings compare as equal: 40000 becomes 7232, and 0 and
	// 32768 both become 0.
	INT FoldedYaw(INT Yaw) { return (INT)((DWORD)Yaw & 0x7fffu); }

	// A navigation point actor's own flag (the light records carry none of
	// the preparation flags).
	// Whether either kind of navigation record has the bit: Flag in a
	// navigation point's word, LiteFlag in a light record's.
	bool PointHas(UActorLite* Point, DWORD Flag, DWORD LiteFlag)
	{
		// Something that is neither kind of record, such as a pawn as the route's next step,
		// answers false.
		if (const UNavigationPointLite* Lite = Cast<UNavigationPointLite>(Point))
			return (Lite->LiteNavFlags & LiteFlag) != 0;
		const ANavigationPoint* Full = Cast<ANavigationPoint>(Point);
		return Full && (Full->NavFlags & Flag) != 0;
	}

	bool HasNoZigzag(UActorLite* Point)
	{
		// Either of the two bits is enough to rule the zigzag out.
		return PointHas(Point, ANavigationPoint::bNoZigzagStrafe | ANavigationPoint::bNoZigzagSideStep,
			UNavigationPointLite::LITE_NoZigzagStrafe | UNavigationPointLite::LITE_NoZigzagSideStep);
	}

	bool StandsOnTerrain(UActorLite* Point) { return Point && Point->Base && Point->Base->IsA(ATerrainInfo::GetClassObject()); }

	// The first hit of a line check, its time 1 when nothing was hit.
	FCheckResult LineHit(ULevel* Level, AActor* Source, const FVector& End, const FVector& Start, DWORD Flags, const FVector& Extent)
	{
		FCheckResult Hit;
		// Set before the check, so that without a level the way reads as open.
		Hit.Time = 1.f;
		if (Level)
			Level->LineCheckFirstHit(Hit, Source, End, Start, Flags, Extent);
		return Hit;
	}
}

namespace NavigationRecords
{
	UReachSpec* ReachSpecBetween(UActorLite* From, UActorLite* To)
	{
		if (!From || !To)
			return nullptr;
		// From's own list is searched first, then To's, because a two-way spec may be listed at
		// just one of its ends. The first match wins.
		for (INT Pass = 0; Pass < 2; Pass++)
		{
			UActorLite* Owner = Pass ? To : From;
			for (INT i = 0; i < Owner->Paths.Num; i++)
				if (UReachSpec* Spec = Owner->Paths[i])
					if (Spec->NearEnd(From) == From && Spec->OtherEnd(From) == To)
						return Spec;
		}
		return nullptr;
	}
}

bool ANavigationController::TerrainLegHolds()
{
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	UActorLite* Target = Controller ? (UActorLite*)Controller->MoveGoal : nullptr;
	UActorLite* From = Soldier ? Soldier->RecentlyTouchedNavPoint : nullptr;
	// A location of exactly zero counts as no location at all.
	if (!Target || !From || IsZero(Target->Location) || IsZero(From->Location))
		return false;
	UReachSpec* Spec = ReachSpecBetween(From, Target);
	// PlanLeg starts mounts on edges with these flags, so they are not plain walking legs.
	if (!Spec || (Spec->ReachFlags & (UReachSpec::R_ForcedC | UReachSpec::R_ForcedD)))
		return false;
	const FVector Along = Flat(Target->Location - From->Location).NormalOrZero();
	const FVector Offset = Flat(Pawn->Location - From->Location);
	// Takes away the part of the offset that runs along the leg; what is left is the sideways
	// distance, heights ignored. On a leg from (0,0) to (100,0), a pawn at (40,12) is 12 off the
	// line and within the width of 15; at (40,16) it is outside.
	const FVector Across = Offset - Along * (Offset | Along);
	return Across.Size() < TerrainLegWidth && StandsOnTerrain(Target) && StandsOnTerrain(From);
}

FVector ANavigationController::CurrentDestinationPoint() const
{
	if (Controller && Controller->MoveGoal)
		return Controller->MoveGoal->Location;
	return Goal ? Goal->Location : GoalLocation;
}

FVector ANavigationController::FinalPoint() const { return Goal ? Goal->Location : GoalLocation; }

void ANavigationController::TickManeuver(FLOAT DeltaSeconds)
{
	const FLOAT Speed = Pawn->Velocity.Size();
	// A negative value means no sample yet, so the first tick takes the raw speed. After that a
	// halt shows slowly: from 100 it falls to 90, then 81, and drops below StuckSpeed on the 29th
	// tick. Only then does StuckTime start to grow, and one tick at or above that speed sets it
	// back to 0.
	SmoothedSpeed = SmoothedSpeed < 0.f ? Speed : 0.9f * SmoothedSpeed + 0.1f * Speed;
	StuckTime = SmoothedSpeed < StuckSpeed ? StuckTime + DeltaSeconds : 0.f;
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	const bool bPaced = Level && Level->PathSearchBudget > 0.f && Now >= NextStepTime;
	// A NextStepTime of 0 asks for a step on the next tick, whatever the search budget. A pawn
	// that still moves without a planned route does not wait either, as it would run on toward an
	// old destination.
	bool bDue = NextStepTime == 0.f || bPaced || (!(NavigationFlags & bRoutePlanned) && SmoothedSpeed > StuckSpeed);
	if (!bDue && (Controller->ControllerFlags & AController::bAdjusting))
	{
		const FLOAT R = Pawn->CollisionRadius;
		// A side-step that has come within one radius of its end is served early, so that the pawn
		// does not run past it.
		bDue = (Pawn->Location - Controller->AdjustLocation).SizeSquared() < R * R;
	}
	if (bDue)
	{
		Pawn->PawnMoveFlags &= ~APawn::bTerrainLeg;
		// Set before StepPath, which may overwrite it with 0 to be called again on the next tick.
		// The random part spreads steps 0.1 to 0.2 seconds apart, so soldiers who start together
		// do not keep searching in the same frame.
		NextStepTime = Now + 0.1f + 0.1f * RandomFloat();
		StepPath();
		return;
	}
	// The step is more than a second overdue, for instance because the search budget is used up,
	// so the last finding about the leg is no longer relied on.
	if (Now - NextStepTime > 1.f)
		Pawn->PawnMoveFlags &= ~APawn::bTerrainLeg;
}

void ANavigationController::MarkBlockedLists(bool bBlocked)
{
	for (TArray<UActorLite*>* List : {&BlockedPoints, &OneShotBlockedPoints})
		for (INT i = 0; i < List->Num; i++)
		{
			if (bBlocked)
				SetRouteBlocked((*List)[i], true);
			else
				FreeOwnBlock((*List)[i]);
		}
}

UBOOL ANavigationController::PlanRoute()
{
	if (!Controller || !Pawn)
		return 0;
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	FirstMoveTarget = nullptr;
	// These blocks hold only for the searches of this plan and are lifted right after them, so
	// other soldiers' searches are not shut out.
	MarkBlockedLists(true);
	ReleaseReservedPoints();
	TArray<UActorLite*>* Area = nullptr;
	FLOAT AreaRadiusSq = 0.f;
	AUnit* Unit = Soldier ? Soldier->Unit : nullptr;
	// Only with both a unit and the flag is the search given the unit's area; otherwise Area stays
	// null.
	if (Unit && (NavigationFlags & bStayInUnitArea))
	{
		Area = &Unit->AreaList;
		AreaRadiusSq = Unit->AreaRadius * Unit->AreaRadius;
	}
	// Such a goal is handed to the search as a bare location, without the actor.
	if (Goal && (Goal->LiteFlags & UActorLite::bSteerByLocation))
		FirstMoveTarget = Controller->FindPath(Goal->Location, nullptr, 0, Area, AreaRadiusSq);
	else if (Goal)
		FirstMoveTarget = Controller->FindPath(Goal->Location, Goal, 0, Area, AreaRadiusSq);
	else
		FirstMoveTarget = Controller->FindPath(GoalLocation, nullptr, 0, Area, AreaRadiusSq);
	// The plain search has to run first, because its RouteLength decides whether the way is long
	// enough for the cover-aware search.
	if (Soldier && (Soldier->CoverFlags & AjexPawn::bCoverManeuver) && Controller->RouteLength > MaxPlainRouteDistance)
	{
		// Wipes the plain route, so that none of its entries remain behind a shorter covered route
		// or after a search that fails.
		for (INT i = 0; i < 16; i++)
			Controller->RoutePath[i] = nullptr;
		FirstMoveTarget = FindCoveredRoute(FinalPoint(), Area, AreaRadiusSq);
	}
	MarkBlockedLists(false);
	if (OneShotBlockedPoints.Num > 0)
	{
		// Emptied before planning again, so the second call finds no one-shot blocks and the
		// recursion goes one level deep at most.
		OneShotBlockedPoints.Empty();
		if (!FirstMoveTarget)
			return PlanRoute();
	}
	NavigationFlags &= ~bSnapToWaypoints;
	if (FirstMoveTarget)
	{
		PlannedMoveTarget = FirstMoveTarget;
		UActorLite* First = Controller->RoutePath[0];
		UActorLite* Second = Controller->RoutePath[1];
		UReachSpec* Spec = First && Second ? ReachSpecBetween(First, Second) : nullptr;
		// The route opens with an edge that may need a mount. Both its ends stay blocked for route
		// search, so that others are not led onto it, until the next plan or the end of the
		// manoeuvre releases them.
		if (Spec && (Spec->ReachFlags & (UReachSpec::R_ForcedC | UReachSpec::R_ForcedD)))
		{
			ReservedPoints.AddItem(First);
			ReservedPoints.AddItem(Second);
			SetRouteBlocked(First, true);
			SetRouteBlocked(Second, true);
		}
	}
	Pawn->PawnFlags1 &= ~APawn::bMoveFlag15;
	Pawn->PriorManeuverEndValue = Pawn->ManeuverEndValue;
	// MoveGoal is typed as an actor but can hold a light navigation record, which is why the code
	// casts it back to UActorLite before treating it as a point.
	Controller->MoveGoal = (AActor*)FirstMoveTarget;
	if (!FirstMoveTarget)
		return PlanStraight();
	return PlanLeg(FirstMoveTarget);
}

UBOOL ANavigationController::PlanStraight()
{
	Controller->Destination = FinalPoint();
	// No route was found, so the straight way is the last resort; when it is closed too, StepPath
	// ends the manoeuvre as failed.
	if (!Pawn->PointReachable(Controller->Destination, 0))
		return 0;
	Pawn->SetMoveTimer((Controller->Destination - Pawn->Location).Size());
	Controller->MoveTimeLeft += LegSlack;
	Controller->ControllerFlags &= ~(AController::bAdjusting | AController::bMovePrepared);
	Controller->AdjustLocation = Controller->Destination;
	Pawn->ClearSideStep();
	NavigationFlags |= bRoutePlanned;
	return 1;
}

UBOOL ANavigationController::PlanLeg(UActorLite* Next)
{
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	// Later plans of the same manoeuvre keep the first length, unless that was below 1.
	if (InitialRouteDistance < 1.f)
		InitialRouteDistance = Controller->RouteLength;
	// A pawn can walk away, so the leg gets a short fixed time. Other legs are timed by the
	// straight distance to the final point, not to the next one.
	if (Cast<APawn>(Next))
		Controller->MoveTimeLeft = PawnGoalSeconds;
	else
	{
		Pawn->SetMoveTimer((FinalPoint() - Pawn->Location).Size());
		Controller->MoveTimeLeft += LegSlack;
	}
	Controller->Destination = CurrentDestinationPoint();
	Controller->ControllerFlags &= ~(AController::bAdjusting | AController::bMovePrepared);
	Controller->AdjustLocation = Controller->Destination;
	Pawn->ClearSideStep();
	// Cleared ahead of the mount branch, whose early returns must not leave the previous leg's
	// spec behind.
	ClearLeg();
	FPawnParms WithPawn = {Pawn};
	if (PointHas(Next, ANavigationPoint::bSuggestsMovePreparation, UNavigationPointLite::LITE_SuggestsMovePreparation))
		RaiseAIEvent(Next, ENGINE_SuggestMovePreparation, WithPawn);
	UActorLite* Touched = Soldier ? Soldier->RecentlyTouchedNavPoint : nullptr;
	if (Touched && Touched != Next)
	{
		UReachSpec* Mount = ReachSpecBetween(Touched, Next);
		// An R_ForcedC edge counts only while no mount is under way; an R_ForcedD edge counts in
		// either case.
		const bool bProbed = Mount && (Mount->ReachFlags & UReachSpec::R_ForcedC) && !(NavigationFlags & bMounting);
		if (Mount && (bProbed || (Mount->ReachFlags & UReachSpec::R_ForcedD)))
		{
			UObject* NextClaimer = ClaimerOf(Next);
			UObject* TouchedClaimer = ClaimerOf(Touched);
			// Another pawn holds one end of the mount. That end goes on the blocked list and
			// bRoutePlanned is not set here, so a plan asked for by StepPath is made again on the
			// next step, this time around the point.
			if (Cast<APawn>(NextClaimer) && NextClaimer != Pawn)
			{
				BlockedPoints.AddItem(Next);
				return 1;
			}
			if (Cast<APawn>(TouchedClaimer) && TouchedClaimer != Pawn)
			{
				BlockedPoints.AddItem(Touched);
				return 1;
			}
			StartMount(Next, (Mount->ReachFlags & UReachSpec::R_ForcedD) != 0);
			return 1;
		}
	}
	// Only an edge that leads from the pawn's valid anchor to the next point is recorded as the
	// current path; without one the spec and its ends stay null.
	if (Pawn->ValidAnchor() && Pawn->Anchor)
		if (UReachSpec* Spec = ReachSpecBetween(Pawn->Anchor, Next))
		{
			Controller->CurrentPathSpec = Spec;
			Controller->CurrentPathStart = Pawn->Anchor;
			Controller->CurrentPathEnd = Spec->OtherEnd(Pawn->Anchor);
			if (PointHas(Next, ANavigationPoint::bSuggestsPreparationOnSpecialEdge, UNavigationPointLite::LITE_SuggestsPreparationOnSpecialEdge) &&
				IsSpecialRouteEdge(Spec))
				RaiseAIEvent(Next, ENGINE_SuggestMovePreparation, WithPawn);
			Controller->CurrentPathDir = (Controller->CurrentPathEnd->Location - Controller->CurrentPathStart->Location).NormalOrZero();
		}
	Pawn->GoalSlackRadius = 0.f;
	if (!HasNoZigzag(Next) && !(NavigationFlags & bSnapToWaypoints) && Controller->MoveGoal)
	{
		const FLOAT R = Pawn->CollisionRadius;
		Pawn->SideStepTimer = 0.f;
		Pawn->SideStepDir = Pawn->Velocity.SizeSquared() < 1e-7f ? ZeroVector : Pawn->Velocity.NormalOrZero();
		// With a pawn radius of 20 and a target radius of 50, W is min(80, 100) = 80, which leaves
		// 60 for the side-step before the random factor of 0.8 to 1.2. With a target radius of 8,
		// W is 16, less than the pawn's own radius, and the side-step is 0.
		const FLOAT W = std::min(4.f * R, 2.f * Controller->MoveGoal->CollisionRadius);
		Pawn->SideStepDistance = std::clamp(W - R, 0.f, std::max(W, 0.f)) * (0.8f + 0.4f * RandomFloat());
		const FLOAT D = (Controller->MoveGoal->Location - Pawn->Location).NormalOrZero() | Pawn->SideStepDir;
		// D is how far the present velocity points at the target. Running straight at it (D = 1)
		// gives K = 0 and no side-step; running across (D = 0) gives the full one. Running mostly
		// away, say D = -0.9 with K about 0.34, keeps the full distance and sets the timer
		// instead.
		const FLOAT K = 1.f - D * D * D * D;
		if (D < 0.f && K < 0.5f)
			Pawn->SideStepTimer = 0.8f;
		else
			Pawn->SideStepDistance *= K;
		// The route's last target gets no slack, so the pawn must really come to it; points on the
		// way may be passed at up to W - R.
		Pawn->GoalSlackRadius = Next == Controller->RouteTarget ? 0.f : (0.7f + 0.3f * RandomFloat()) * std::max(W - R, 0.f);
	}
	NavigationFlags |= bRoutePlanned;
	return 1;
}

void ANavigationController::StartMount(UActorLite* Next, bool bKindOne)
{
	// From here until the bit is cleared, StepPath returns at once, so no path step disturbs the
	// animation.
	NavigationFlags |= bMounting;
	Pawn->Acceleration = ZeroVector;
	Pawn->Velocity = ZeroVector;
	// The look-at point lies 1000 units beyond the destination, so it stays ahead of the pawn when
	// it gets there.
	MountFocus = Controller->Destination + UnitOrSame(Controller->Destination - Pawn->Location) * 1000.f;
	Controller->FocalPoint = MountFocus;
	FAINoParms None;
	if (Mind)
	{
		// Saved before the event below asks the mind for another policy, which would otherwise
		// lose the old one.
		SavedFacingPolicy = Mind->FacingPolicy;
		FByteParms Policy = {2};
		RaiseAIEvent(Mind, AIEVENT_SetFacingPolicy, Policy);
		RaiseAIEvent(Mind, AIEVENT_DontInterruptMe, None);
		Mind->MountValue = 0;
	}
	RaiseAIEvent(this, AIEVENT_RequestPawnToStand, None);
	FByteParms Kind = {1};
	if (!bKindOne)
	{
		// The line starts 110 units above the pawn's feet, as its location lies CollisionHeight
		// above them: with a height of 40 that is 70 above the location. It runs level over the
		// distance to Next; a hit selects kind 0, a free line kind 2.
		const FVector Start = Pawn->Location + FVector(0.f, 0.f, MountProbeHeight - Pawn->CollisionHeight);
		const FCheckResult Hit = LineHit(OwningLevel, Pawn, Start + Flat(Next->Location - Pawn->Location), Start, GroundTraceFlags, ZeroVector);
		Kind.Value = Hit.Time < 1.f ? 0 : 2;
	}
	RaiseAIEvent(this, AIEVENT_StartMountAnimation, Kind);
}

UActorLite* ANavigationController::FindCoveredRoute(FVector GoalPoint, TArray<UActorLite*>* Area, FLOAT AreaRadiusSq)
{
	if (!Controller || !Pawn)
		return nullptr;
	Controller->RouteSearchTime = Level ? Level->TimeSeconds : 0.f;
	Controller->MovePrepValue = 0.f;
	Controller->ControllerFlags &= ~AController::bMovePrepared;
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	UActorLite* From = Soldier ? Soldier->RecentlyTouchedNavPoint : nullptr;
	// The touched point tells about the next edge only while the pawn still stands on it.
	if (From && !Pawn->ReachedDestination(From->Location - Pawn->Location, (AActor*)From))
		From = nullptr;
	if (!Pawn->FindCoverRouteToward(GoalPoint, Area, 1, ThreatLocations[0], AreaRadiusSq, ExposureWeight))
		return nullptr;
	UActorLite* Next = Controller->NextPathTarget(1);
	DesiredPosture = 2;
	if (Next && From)
		if (UReachSpec* Spec = ReachSpecBetween(From, Next))
		{
			// One bit per octant of the threat's direction as seen from the edge's start: a threat
			// at yaw 16384 is octant 2, bit 4. The highest posture the edge covers on that side is
			// taken, standing, then crouched, then prone. With no cover in any of them he stands,
			// since lowering himself would gain nothing.
			const BYTE Bit = (BYTE)(1u << YawOctant(ThreatLocations[0] - From->Location));
			DesiredPosture = (RouteEdgeCoverMask(Spec, 2) & Bit) ? 2 : (RouteEdgeCoverMask(Spec, 1) & Bit) ? 1
				: (RouteEdgeCoverMask(Spec, 0) & Bit)                                                      ? 0
																										   : 2;
		}
	return Next;
}

void ANavigationController::ClearLeg()
{
	Controller->CurrentPathSpec = nullptr;
	Controller->CurrentPathStart = nullptr;
	Controller->CurrentPathEnd = nullptr;
}

bool ANavigationController::ReachedPoint(const FVector& Point, AActor* Toward, bool bTeleportOnArrival)
{
	const bool bSnap = (NavigationFlags & bSnapToWaypoints) != 0;
	if (!Pawn->ReachedDestination(Point - Pawn->Location, bSnap ? nullptr : Toward))
		return false;
	// On a snapping route the arrival also moves the pawn exactly onto the point, so this test can
	// change its location.
	if (bSnap && bTeleportOnArrival && OwningLevel)
		OwningLevel->TeleportActor(Pawn, Point, false, false, false);
	return true;
}

bool ANavigationController::ReachedFinal()
{
	return Goal ? ReachedPoint(Goal->Location, Goal, true) : ReachedPoint(GoalLocation, nullptr, true);
}

void ANavigationController::AdvanceMoveTarget()
{
	INT i = 0;
	// Stops at 14 because the entry after it is read as well and the route has 16. A target that
	// is last in the route or not in it leads to a new plan.
	for (; i < 15; i++)
		if (Controller->RoutePath[i] == (UActorLite*)Controller->MoveGoal && Controller->RoutePath[i + 1])
		{
			Controller->MoveGoal = (AActor*)Controller->RoutePath[i + 1];
			return;
		}
	PlanRoute();
}

void ANavigationController::StepPath()
{
	if (!Controller || !Pawn || (NavigationFlags & bMounting))
		return;
	if (!(NavigationFlags & bRoutePlanned))
	{
		// With neither a route nor a straight way the manoeuvre ends here as failed.
		if (!PlanRoute())
		{
			FinishManeuver(0);
			return;
		}
		// The plan itself may have begun a mount, and then the rest of the step must not move the
		// pawn.
		if (NavigationFlags & bMounting)
			return;
	}
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	// TickManeuver has just set the next time; putting it back to 0 makes a snapping route step on
	// every tick.
	if (NavigationFlags & bSnapToWaypoints)
		NextStepTime = 0.f;
	if (Controller->MoveTimeLeft < 0.f || StuckTime >= BlockAfter)
	{
		HandleStuck();
		return;
	}
	const FVector D = CurrentDestinationPoint();
	if (NavigationFlags & bJumpPending)
	{
		if (Now >= JumpTime)
		{
			NavigationFlags &= ~bJumpPending;
			Controller->Destination = D;
			FVector U = Flat(D - Pawn->Location);
			// Right above or below the point there is no level direction, so the pawn jumps
			// straight up.
			U = U.SizeSquared() < 1e-7f ? ZeroVector : U.NormalOrZero();
			Pawn->Velocity = U * Pawn->GroundSpeed;
			Pawn->Velocity.Z = Pawn->JumpZ;
			Pawn->Acceleration = U * Pawn->AccelRate;
			Pawn->SetPhysics(PM_Falling, nullptr, ZeroVector);
			return;
		}
		// Until the jump is due, the pawn keeps moving and steps on every tick, so the jump starts
		// on the first tick at or after JumpTime.
		NextStepTime = 0.f;
	}
	// A side-step under way is not tested against new obstacles; it finishes before another can
	// begin.
	if (!(Controller->ControllerFlags & AController::bAdjusting) && AvoidObstacles(D))
		return;
	// Tested anew, because AvoidObstacles may just have begun a side-step, which is then followed
	// in the same step. Once it is over, the step goes on along the route.
	if (Controller->ControllerFlags & AController::bAdjusting)
	{
		if (!FollowSideStep())
			return;
	}
	FollowRoute();
}

void ANavigationController::HandleStuck()
{
	UActorLite* Target = (UActorLite*)Controller->MoveGoal;
	// A point on the way can be replaced, so it is blocked, or the pawn is put on it, and a new
	// plan follows. A teleport that fails falls back to blocking.
	if (Target && Target != Goal)
	{
		if (StuckTime < TeleportAfter)
			BlockedPoints.AddItem(Target);
		else if (OwningLevel && OwningLevel->TeleportActor(Pawn, Target->Location, false, false, false))
		{
			StuckTime = 0.f;
			// The negative mark drops the old average, so the next tick starts from the pawn's
			// real speed.
			SmoothedSpeed = -1.f;
		}
		else
			BlockedPoints.AddItem(Target);
		NavigationFlags &= ~bRoutePlanned;
		return;
	}
	if (StuckTime <= TeleportAfter || !Goal)
	{
		StuckTime = 0.f;
		SmoothedSpeed = -1.f;
	}
	else if (OwningLevel)
		OwningLevel->TeleportActor(Pawn, Goal->Location, false, false, false);
	// Reached when the goal itself, or a straight way, could not be walked. The end counts as
	// failed even if the pawn was just teleported to the goal.
	FinishManeuver(0);
}

bool ANavigationController::AvoidObstacles(const FVector& D)
{
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	const FLOAT R = Pawn->CollisionRadius;
	const FLOAT H = Pawn->CollisionHeight;
	Controller->Destination = D;
	const FVector U = UnitOrSame(D - Pawn->Location);
	const FVector Raised = Pawn->Location + FVector(0.f, 0.f, ProbeRise);
	// Sweeps the pawn's own size five radii ahead, 100 units for a radius of 20, raised by 35 so
	// that low rises in the ground are passed over.
	const FCheckResult Ahead = LineHit(OwningLevel, Pawn, Raised + U * (5.f * R), Raised, AheadTraceFlags, FVector(R, R, H));
	APawn* Other = Cast<APawn>(Ahead.Actor);
	if (Other && (Other->ActorFlags3 & AActor::bNavigationObstacle) && (Other != IgnoredObstacle || Now >= ObstacleHoldTime) &&
		!IsParkedTankBase(Other))
	{
		// True means only that the manoeuvre has ended. A side-step just begun returns false, and
		// the step goes on.
		if (SideStepAround(Other, U))
			return true;
	}
	if (Now >= NextProbeTime)
	{
		NextProbeTime = Now + 0.1f;
		// Reads Destination again instead of D, since the side-step code may have planned a new
		// route in between.
		const FVector Toward = (Controller->Destination - Pawn->Location).NormalOrZero();
		const FCheckResult Probe = LineHit(OwningLevel, Pawn, Pawn->Location + Toward * (R + 2.f), Pawn->Location, ProbeTraceFlags, FVector(R, R, H));
		if (Probe.Time < 1.f)
		{
			// One blocked probe may be chance; the second in a row plans again and pauses the
			// probing for 2 seconds. The count is kept, so a third blocked probe after the pause
			// plans at once.
			if (++BlockedProbeCount >= 2)
			{
				PlanRoute();
				NextProbeTime = Now + 2.f;
			}
		}
		else
			BlockedProbeCount = 0;
	}
	return false;
}

bool ANavigationController::IsParkedTankBase(APawn* Other)
{
	// The offline build's tanks are not built yet: no pawn is a tank.
	(void)Other;
	return false;
}

// Looks for a place to step to, first behind the other pawn, then at its left or right. It returns
// true only when the manoeuvre was finished here; false covers both a side-step set up and none
// found.
bool ANavigationController::SideStepAround(APawn* Other, const FVector& U)
{
	const FLOAT R = Pawn->CollisionRadius;
	const FLOAT H = Pawn->CollisionHeight;
	const FVector Rise(0.f, 0.f, ProbeRise);
	const FVector SideExtent(R, R, 0.75f * H);
	FVector Ground = Other->Location;
	const FCheckResult Down = LineHit(OwningLevel, Other, Other->Location - FVector(0.f, 0.f, GroundDrop), Other->Location, GroundTraceFlags, ZeroVector);
	// Ground becomes the height at which this pawn's centre would be on the floor under the other
	// one.
	if (Down.Time < 1.f)
		Ground = Down.Location + FVector(0.f, 0.f, H);
	UActorLite* Target = (UActorLite*)Controller->MoveGoal;
	const FLOAT Reach = Other->CollisionRadius + 2.f * R;
	// The other pawn stands on the destination, so the point counts as reached instead of being
	// fought over. With both radii 20, that is within 60 units.
	if (Target && (Other->Location - Controller->Destination).SizeSquared() < Reach * Reach)
	{
		TellPawnTouched(Target);
		if (ReachedFinal())
		{
			FinishManeuver(1);
			return true;
		}
		AdvanceMoveTarget();
	}
	const FLOAT Clear = Other->CollisionRadius + 3.f * R;
	const INT YawGap = std::abs(FoldedYaw(Pawn->Rotation.Yaw) - FoldedYaw(Other->Rotation.Yaw));
	// Yaw 2730 is about 15 degrees and 30038 is half a turn less that. Only pawns whose headings
	// cross by more than that use the way behind; for two walking side by side or head on, it
	// would lie along their own line.
	bool bBehind = YawGap > 2730 && YawGap < 30038;
	if (bBehind && Target)
	{
		INT Gap = std::abs((INT)(((DWORD)(Target->Location - Other->Location).ToRotator().Yaw - (DWORD)Other->Rotation.Yaw) & 0xffffu));
		// Brings the difference to the shorter way round: 60000 becomes 5536. Below 8192, an
		// eighth of a turn, the target lies ahead of the other pawn, and going behind it would be
		// a detour.
		if (Gap > 32768)
			Gap = 65536 - Gap;
		bBehind = Gap >= 8192;
	}
	bool bPlaced = false;
	if (bBehind)
	{
		const FVector Back = Ground + YawDirection(Other->Rotation.Yaw + 32768) * Clear;
		const FCheckResult A = LineHit(OwningLevel, Other, Back + Rise, Ground + Rise, SideStepTraceFlags, SideExtent);
		const FCheckResult B = LineHit(OwningLevel, Pawn, Back + Rise, Pawn->Location + Rise, SideStepTraceFlags, SideExtent);
		// Both sweeps must be free: the place has to be open beside the other pawn, and this pawn
		// must be able to get there.
		if (A.Time >= 1.f && B.Time >= 1.f)
		{
			Controller->AdjustLocation = Back;
			bPlaced = true;
		}
	}
	if (!bPlaced)
	{
		// A quarter turn, 16384, to either side of the walking direction.
		const INT Yaw = U.ToRotator().Yaw;
		const FVector Left = Ground + Rise + YawDirection(Yaw - 16384) * Clear;
		const FVector Right = Ground + Rise + YawDirection(Yaw + 16384) * Clear;
		const FCheckResult L = LineHit(OwningLevel, Other, Left, Ground + Rise, SideStepTraceFlags, SideExtent);
		const FCheckResult Rt = LineHit(OwningLevel, Other, Right, Ground + Rise, SideStepTraceFlags, SideExtent);
		// A side the pawn cannot walk to from where it stands (a wall's
		// corner between) would hold it against that corner until its
		// manoeuvre fails: it is left out, and with neither side open the
		// pawn steps nowhere.
		// The pawn's own way is tested at its own height, where it walks;
		// the soldier it steps round, beside that way, does not close it.
		// A second test past the pawns finds what else there would stop
		// the pawn (a crate, which the side-step's own flags do not see),
		// beyond that soldier too.
		auto OwnWayOpen = [&](const FVector& Side) {
			const FCheckResult Way = LineHit(OwningLevel, Pawn, Side - Rise, Pawn->Location, SideStepTraceFlags, SideExtent);
			if (Way.Time < 1.f && Way.Actor != Other)
				return false;
			return LineHit(OwningLevel, Pawn, Side - Rise, Pawn->Location, OwnWayTraceFlags, SideExtent).Time >= 1.f;
		};
		const bool LeftOpen = OwnWayOpen(Left);
		const bool RightOpen = OwnWayOpen(Right);
		if (!LeftOpen && !RightOpen)
			return false;
		// With a single open side there is no choice. If both are open but a sweep from the other
		// pawn was stopped, the side with more room wins: left 0.4 and right 1 picks the right.
		// With both free, the one nearer to the move target is taken.
		if (!LeftOpen || !RightOpen)
			Controller->AdjustLocation = LeftOpen ? Left : Right;
		else if (L.Time < 1.f || Rt.Time < 1.f)
			Controller->AdjustLocation = L.Time <= Rt.Time ? Right : Left;
		else if (Target)
			Controller->AdjustLocation =
				(Left - Target->Location).SizeSquared() <= (Right - Target->Location).SizeSquared() ? Left : Right;
	}
	const FCheckResult Drop =
		LineHit(OwningLevel, Pawn, Controller->AdjustLocation - FVector(0.f, 0.f, GroundDrop), Controller->AdjustLocation, GroundTraceFlags, ZeroVector);
	// The sides were measured 35 units up; this puts the place back at walking height above the
	// floor, or leaves it where no floor is found.
	if (Drop.Time < 1.f)
		Controller->AdjustLocation = Drop.Location + FVector(0.f, 0.f, H);
	Controller->ControllerFlags |= AController::bAdjusting;
	// The pawn leaves the edge it was following, so the path data no longer describes its way.
	ClearLeg();
	Pawn->SetMoveTimer((Controller->AdjustLocation - Pawn->Location).Size());
	Controller->MoveTimeLeft += LegSlack;
	// AvoidObstacles passes over this same pawn as long as the time is below ObstacleHoldTime.
	IgnoredObstacle = Other;
	return false;
}

bool ANavigationController::FollowSideStep()
{
	const FLOAT Now = Level ? Level->TimeSeconds : 0.f;
	if (Controller->MoveTimeLeft < 0.f)
	{
		Controller->ControllerFlags &= ~AController::bAdjusting;
		ObstacleHoldTime = NextProbeTime = Now + 0.5f;
		return true;
	}
	Controller->Destination = Controller->AdjustLocation;
	if (FacingPolicy == 1)
		Controller->FocalPoint = Controller->AdjustLocation;
	// Zero means the pawn is still on its way, and the step ends there.
	if (!Pawn->MoveTowardGoal(Controller->AdjustLocation, nullptr))
		return false;
	// The side-step is done: the leg's own destination comes back, and true lets StepPath follow
	// the route at once.
	Controller->ControllerFlags &= ~(AController::bAdjusting | AController::bMovePrepared);
	Controller->Destination = CurrentDestinationPoint();
	ClearLeg();
	Pawn->ClearSideStep();
	Controller->AdjustLocation = Controller->Destination;
	return true;
}

void ANavigationController::FollowRoute()
{
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	Controller->Destination = CurrentDestinationPoint();
	// Asked again on each such step until the posture matches. A wish for prone is also sent as a
	// request to crouch.
	if (Soldier && (Soldier->CoverFlags & AjexPawn::bCoverManeuver) && DesiredPosture != CurrentPosture)
	{
		FAINoParms None;
		RaiseAIEvent(this, DesiredPosture == 2 ? AIEVENT_RequestPawnToStand : AIEVENT_RequestPawnToCrouch, None);
	}
	if (FacingPolicy == 1)
		Controller->FocalPoint = Controller->Destination;
	const bool bSnap = (NavigationFlags & bSnapToWaypoints) != 0;
	UActorLite* Target = (UActorLite*)Controller->MoveGoal;
	const bool bArrived = Pawn->MoveTowardGoal(Controller->Destination, bSnap ? nullptr : (AActor*)Target) != 0;
	if (bArrived && bSnap && OwningLevel)
		OwningLevel->TeleportActor(Pawn, Controller->Destination, false, false, false);
	// Without a move target the pawn was on the straight way. If the final point is not truly
	// reached, the manoeuvre fails, and only the acceleration is cleared, not the velocity.
	if (bArrived && !Target)
	{
		if (ReachedFinal())
			FinishManeuver(1);
		else
		{
			if (FacingPolicy == 1)
				FaceAheadOfPawn();
			Pawn->Acceleration = ZeroVector;
			NavigationFlags &= ~bManeuvering;
			EndManeuver(0);
		}
		return;
	}
	if (bArrived)
	{
		// Told before the tests below, because the next plan takes the touched point as the start
		// of its edge.
		TellPawnTouched(Target);
		if (ReachedFinal())
		{
			FinishManeuver(1);
			return;
		}
		// A route length of 0 leaves only the goal itself to walk to.
		if (Goal && Controller->RouteLength == 0.f)
			Controller->MoveGoal = Goal;
		if (ReachedPoint(Target->Location, (AActor*)Target, true))
		{
			// Each point reached leads to a fresh plan from there, so the rest of the old route is
			// not followed blindly.
			NavigationFlags &= ~bRoutePlanned;
			return;
		}
	}
	else if (TerrainLegHolds())
		Pawn->PawnMoveFlags |= APawn::bTerrainLeg;
	else
		Pawn->PawnMoveFlags &= ~APawn::bTerrainLeg;
	const FVector Final = FinalPoint();
	Controller->Destination = Final;
	const FLOAT R = Pawn->CollisionRadius;
	// Height is left out of the closing test. With a radius of 20 the pawn steps on every tick
	// once it is within 80 units of the end, and within 40 the manoeuvre succeeds without the
	// stricter arrival test.
	const FLOAT Distance = Flat(Final - Pawn->Location).Size();
	if (Distance < 4.f * R)
	{
		if (Distance < 2.f * R)
		{
			if (Goal)
				TellPawnTouched(Goal);
			FinishManeuver(1);
			return;
		}
		NextStepTime = 0.f;
	}
}
