/*
 * Starts, ticks and ends a soldier's manoeuvres. The two script natives read their parameters and
 * call a start; BeginManeuver makes the shared refusals and resets, and the start then clears
 * bRoutePlanned so that the next path step plans. The tick serves a cover request, a vantage
 * request or the manoeuvre, in that order. The parts work together through NavigationFlags, Goal
 * and the threat slots. FinishManeuver clears bManeuvering before it raises the closing event, so
 * a manoeuvre begun by that event's script is not switched off afterwards.
 */
#include "game/ai/navigation/NavigationController.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/InfoActors.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/NavigationPoints.h"
#include "engine/pawn/RouteRecords.h"
#include "engine/pawn/Pawn.h"
#include "game/ai/AIEvents.h"
#include "game/ai/AIPackage.h"
#include "game/ai/mind/Mind.h"
#include "game/pawns/JexPawn.h"
#include "net/service/JexBaseNames.h"

IMPLEMENT_CLASS(ANavigationController, "jexAI", "NavigationController", 0)

#define NATIVE_MEMBER_CLASS ANavigationController
#define NATIVE_MEMBER_NAME "NavigationController"
#define NATIVE_MEMBER_FILE "game/ai/navigation/NavigationControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"
#undef NATIVE_MEMBER_CLASS
#undef NATIVE_MEMBER_NAME

namespace NavigationRecords
{
	bool IsNavigationRecord(const UObject* Object)
	{
		// IsA has to come first, because the cast after it is unchecked.
		return Object && Object->IsA(UActorLite::GetClassObject()) && FRouteRecord::Of((UActorLite*)Object);
	}

	UObject* ClaimerOf(UActorLite* Point)
	{
		const FRouteRecord R = FRouteRecord::Of(Point);
		return R ? R.Claimer() : nullptr;
	}

	void SetClaimer(UActorLite* Point, UObject* Claimer)
	{
		if (const FRouteRecord R = FRouteRecord::Of(Point))
			R.Claimer() = Claimer;
	}

	void SetRouteBlocked(UActorLite* Point, bool bBlocked)
	{
		if (const FRouteRecord R = FRouteRecord::Of(Point))
			R.SetBlocked(bBlocked);
	}

	bool IsSearchExcluded(UActorLite* Point)
	{
		const FRouteRecord R = FRouteRecord::Of(Point);
		return R && R.HasFlag(ANavigationPoint::bSearchExcluded);
	}

	FVector LocationOf(UActorLite* Point) { return Point ? Point->Location : FVector(0.f, 0.f, 0.f); }
	FLOAT CollisionHeightOf(UActorLite* Point) { return Point ? Point->CollisionHeight : 0.f; }

	// The 4096 is half an octant, so each octant is centred on its direction. Yaw 5000 gives 9096
	// / 8192 = 1; yaw -1000 wraps to 3096 after the addition and gives 0.
	INT YawOctant(const FVector& Direction) { return (INT)(((DWORD)Direction.ToRotator().Yaw + 4096u) & 0xffffu) / 8192; }
}

using namespace NavigationRecords;

namespace
{
	struct FNavPointParms
	{
		UActorLite* Point;
	};
}

INT ANavigationController::ThreatCount() const
{
	// The loops over the fixed slots rely on this clamp: -3 gives 0 and 20 gives 16.
	return NumThreats < 0 ? 0 : (NumThreats > NavigationThreatSlots ? NavigationThreatSlots : NumThreats);
}

void ANavigationController::NotifySpawned()
{
	InternAIEventNames();
	AActor::NotifySpawned();
}

void ANavigationController::ConfigureInterlacedTick()
{
	ConfigureInterlacedTickInPhaseWith(Pawn);
}

UBOOL ANavigationController::BeginManeuver(AActor* NewGoal, UBOOL bCover)
{
	// A parent state of that name counts too; the name is the core's own.
	if (IsInState(FName(NAME_WaitingForDestruction)))
		return 0;
	if (Pawn && (Pawn->PawnMoveFlags & APawn::bOutOfAction))
		return 0;
	if (IsNavigationRecord(NewGoal))
	{
		// A claim by this pawn itself does not refuse the start, so a soldier can be sent to the
		// point he already holds.
		UObject* Claimer = ClaimerOf(NewGoal);
		if (Claimer && Claimer != Pawn)
			return 0;
	}
	// The refusals all come before this line, so a refused start leaves a running manoeuvre and
	// its goal as they were.
	Goal = NewGoal;
	NavigationFlags |= bManeuvering;
	if (AjexPawn* Soldier = Cast<AjexPawn>(Pawn))
		Soldier->CoverFlags = bCover ? Soldier->CoverFlags | AjexPawn::bCoverManeuver : Soldier->CoverFlags & ~AjexPawn::bCoverManeuver;
	// Both starting points are found again for the new goal.
	if (Pawn)
		Pawn->Anchor = nullptr;
	if (Controller)
		Controller->RouteTarget = nullptr;
	// Points blocked on the way to the earlier goal say nothing about the new one.
	BlockedPoints.Empty();
	// Below 1 it counts as unset, and PlanLeg fills it with the length of the first route found.
	InitialRouteDistance = 0.f;
	return 1;
}

UBOOL ANavigationController::ManeuverToActor(AActor* NewGoal, UBOOL bStayInArea, UBOOL bHint)
{
	if (!BeginManeuver(NewGoal, 0))
		return 0;
	NavigationFlags = bStayInArea ? NavigationFlags | bStayInUnitArea : NavigationFlags & ~bStayInUnitArea;
	// Clearing bJumpPending drops a jump that was waiting for the replaced route.
	NavigationFlags &= ~(bRoutePlanned | bJumpPending);
	IgnoredObstacle = nullptr;
	NavigationFlags = bHint ? NavigationFlags | bManeuverHint : NavigationFlags & ~bManeuverHint;
	return 1;
}

UBOOL ANavigationController::ManeuverToActorWithCover(AActor* NewGoal, FVector ThreatLocation, UBOOL bStayInArea, FLOAT Weight)
{
	if (!BeginManeuver(NewGoal, 1))
		return 0;
	// The threat goes in slot 0, the one FindCoveredRoute reads for both the search and the
	// posture.
	ThreatLocations[0] = ThreatLocation;
	NumThreats = 1;
	ExposureWeight = Weight;
	NavigationFlags = bStayInArea ? NavigationFlags | bStayInUnitArea : NavigationFlags & ~bStayInUnitArea;
	NavigationFlags &= ~(bRoutePlanned | bJumpPending);
	IgnoredObstacle = nullptr;
	return 1;
}

void ANavigationController::FreeOwnBlock(UActorLite* Point)
{
	// The point has one block mark for this controller and for scripts alike, so the level's
	// records decide whether clearing it would undo a script's block.
	if (Level)
		for (const FBlockedNavPoint& Record : Level->BlockedNavPoints)
			if (Record.Point == Point && (Record.BlockFlags & 1))
				return;
	SetRouteBlocked(Point, false);
}

void ANavigationController::ReleaseReservedPoints()
{
	for (INT i = 0; i < ReservedPoints.Num; i++)
		FreeOwnBlock(ReservedPoints[i]);
	ReservedPoints.Empty();
}

void ANavigationController::EndManeuver(UBOOL bSuccess)
{
	if (Pawn)
		Pawn->ManeuverEndValue = 1.f;
	// Freed before either event goes out, so script that answers by moving soldiers meets no block
	// left by this manoeuvre.
	ReleaseReservedPoints();
	FAINoParms None;
	if (!bSuccess)
	{
		RaiseAIEvent(this, AIEVENT_ManeuverFailed, None);
		return;
	}
	AjexPawn* Soldier = Cast<AjexPawn>(Pawn);
	TellPawnTouched(Soldier ? Soldier->CoverPoint : nullptr);
	RaiseAIEvent(this, AIEVENT_ManeuverComplete, None);
}

void ANavigationController::TellPawnTouched(UActorLite* Point)
{
	RegisterJexBaseNames();
	FNavPointParms Touched = {Point};
	RaiseAIEvent(Pawn, JEXBASE_SetMyRecentlyTouchedNavPoint, Touched);
}

void ANavigationController::FinishManeuver(UBOOL bSuccess, UBOOL bKeepVelocity)
{
	if (FacingPolicy == 1)
		FaceAheadOfPawn();
	if (Pawn)
	{
		Pawn->Acceleration = FVector(0.f, 0.f, 0.f);
		if (!bKeepVelocity)
			Pawn->Velocity = FVector(0.f, 0.f, 0.f);
	}
	NavigationFlags &= ~bManeuvering;
	EndManeuver(bSuccess);
}

void ANavigationController::YieldManeuver()
{
	// Unlike FinishManeuver, this leaves the pawn's velocity, acceleration and ManeuverEndValue
	// alone, since another mover is taking over.
	if (!(NavigationFlags & bManeuvering))
		return;
	NavigationFlags &= ~bManeuvering;
	ReleaseReservedPoints();
}

void ANavigationController::FaceAheadOfPawn()
{
	if (!Pawn || !Controller)
		return;
	// Dividing the unit axes by the rotation turns them with the pawn; the X axis is then its
	// forward direction.
	Controller->FocalPoint = Pawn->Location + (GlobalMath.UnitCoords / Pawn->Rotation).XAxis * 200.f;
}

void ANavigationController::Destroy()
{
	// The claim is cleared only if this pawn holds it, so a claim another pawn has made since then
	// survives.
	if (IsNavigationRecord(Goal) && Pawn && ClaimerOf(Goal) == Pawn)
		SetClaimer(Goal, nullptr);
	ReleaseReservedPoints();
	NavigationFlags &= ~(bManeuvering | bSeekCover | bSeekVantage);
	AActor::Destroy();
}

UBOOL ANavigationController::Tick(INT TickType, FLOAT DeltaSeconds)
{
	(void)TickType;
	if (!Controller || !Pawn)
		return 0;
	if (Pawn->PawnMoveFlags & APawn::bOutOfAction)
		return 1;
	// FollowRoute sets this flag, but only on paced steps. Testing it here too takes it from a
	// pawn that leaves the line between two steps.
	if (!TerrainLegHolds())
		Pawn->PawnMoveFlags &= ~APawn::bTerrainLeg;
	// The controller lost its pawn: so does this one.
	if (!Controller->Pawn)
	{
		Pawn = nullptr;
		return 0;
	}
	// A pending request takes the whole tick: while its bit is set, a running manoeuvre gets no
	// path step.
	if (NavigationFlags & bSeekCover)
	{
		Pawn->PawnMoveFlags &= ~APawn::bTerrainLeg;
		SearchCover();
		return 1;
	}
	if (NavigationFlags & bSeekVantage)
	{
		Pawn->PawnMoveFlags &= ~APawn::bTerrainLeg;
		SearchVantagePoint();
		return 1;
	}
	if (NavigationFlags & bManeuvering)
		TickManeuver(DeltaSeconds);
	return 1;
}

// ManeuverToActorWithCover (Actor Goal, vector ThreatLocation, bool
// bStayInUnitArea, float ExposureWeight) -> bool.
DWORD ANavigationController::execManeuverToActorWithCover(UObject* Context, FFrame& Stack, void* Result)
{
	// The reads must keep the script's parameter order, since each one moves the stack on. An
	// object that is no actor becomes null, and the manoeuvre then heads for GoalLocation.
	AActor* NewGoal = Cast<AActor>(Stack.ReadObjectParm());
	const FVector Threat = ReadVectorParm(Stack);
	const UBOOL bStay = Stack.ReadBoolParm();
	const FLOAT Weight = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((ANavigationController*)Context)->ManeuverToActorWithCover(NewGoal, Threat, bStay, Weight) != 0);
}

// ManeuverToActor (Actor Goal, bool bStayInUnitArea, bool bHint) -> bool.
DWORD ANavigationController::execManeuverToActor(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* NewGoal = Cast<AActor>(Stack.ReadObjectParm());
	const UBOOL bStay = Stack.ReadBoolParm();
	const UBOOL bHint = Stack.ReadBoolParm();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((ANavigationController*)Context)->ManeuverToActor(NewGoal, bStay, bHint) != 0);
}

bool IsSoldierOnHisWay(const APawn* Soldier)
{
	if (!Soldier || Soldier->Health <= 0)
		return false;
	if (Soldier->PawnMoveFlags & APawn::bScriptedPath)
		return true;
	// The navigation controller is reached through the mind, so a pawn steered by another kind of
	// controller counts only by its scripted path.
	AMind* Mind = Cast<AMind>(Soldier->Controller);
	ANavigationController* Nav = Mind ? Cast<ANavigationController>(Mind->NavigationController) : nullptr;
	return Nav && (Nav->NavigationFlags & ANavigationController::bManeuvering);
}
