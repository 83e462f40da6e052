// The tank AI controller's classes, its turn orders and rotation step, its
// two latent polls and its natives.
#include "game/vehicles/TankController.h"
#include "core/math/Coords.h"
#include "core/math/MathGlobals.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/ConstructAdditions.h"
#include "engine/actor/InfoActors.h"
#include "game/ai/AIEvents.h"
#include "game/ai/sight/CornerPoint.h"
#include "game/vehicles/Tank.h"

#include <cmath>

// Turns script's turn and move requests into the Steering and Throttle inputs of the controlled
// vehicle. A turn order stores its goal in Focus or FocalPoint and sets bRotating; RotationStep
// then works the turn off, called from the controller's tick or from the latent poll, and
// whichever sees it finished clears the flag. The drive toward one actor keeps its goal in
// MoveGoal and advances once per poll until it ends. The natives read their script operands, call
// the matching method or start a latent action, and the table at the end makes them findable by
// name.
IMPLEMENT_CLASS_ADDING(ATankController, "jexAI", "TankController", CF_Config)
IMPLEMENT_CLASS_ADDING(ATankControllerGerman, "jexAI", "TankControllerGerman", CF_Config)
IMPLEMENT_CLASS_ADDING(ATankPanzerIVController, "jexAI", "TankPanzerIVController", CF_Config)
IMPLEMENT_CLASS_ADDING(ATankControllerUS, "jexAI", "TankControllerUS", CF_Config)
IMPLEMENT_CLASS_ADDING(ATankM10Controller, "jexAI", "TankM10Controller", CF_Config)
IMPLEMENT_CLASS_ADDING(ATankShermanController, "jexAI", "TankShermanController", CF_Config)
IMPLEMENT_CLASS_ADDING(ATankStuartController, "jexAI", "TankStuartController", CF_Config)

#define NATIVE_MEMBER_CLASS ATankController
#define NATIVE_MEMBER_NAME "TankController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"

NATIVE_EMPTY_MEMBER_LIST(ATankControllerGerman, "TankControllerGerman")
NATIVE_EMPTY_MEMBER_LIST(ATankControllerUS, "TankControllerUS")
#define NATIVE_MEMBER_CLASS ATankPanzerIVController
#define NATIVE_MEMBER_NAME "TankPanzerIVController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankPanzerIVControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankM10Controller
#define NATIVE_MEMBER_NAME "TankM10Controller"
#define NATIVE_MEMBER_FILE "game/vehicles/TankM10ControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankShermanController
#define NATIVE_MEMBER_NAME "TankShermanController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"
#define NATIVE_MEMBER_CLASS ATankStuartController
#define NATIVE_MEMBER_NAME "TankStuartController"
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanControllerMembers.inc"
#include "core/object/NativeMemberRows.inc"

namespace
{
	// A turn is complete under this yaw difference (rotation units).
	constexpr INT FacingYawTolerance = 1000;
	// Seconds from a turn order to its deadline.
	constexpr FLOAT TurnDeadline = 2.f;
	// A flat direction shorter than this (squared) is none.
	constexpr FLOAT NoDirectionSq = 1e-7f;
	// The drive toward one actor: no steering from this alignment on.
	constexpr FLOAT MoveTowardAligned = 0.997f;

	// Parameter block for the script event: the argument first, then the slot for the answer,
	// which GetTargetExposure presets to 0.
	struct FExposureParms
	{
		AActor* Target;
		FLOAT ReturnValue;
	};
}

// Without a level the time is 0, so callers need no check of their own.
FLOAT ATankController::LevelTime() const
{
	return Level ? Level->TimeSeconds : 0.f;
}

// Folds everything but 1 and 2 to 0, a missing pawn included: a team byte of 3 gives 0.
BYTE ATankController::TankSide() const
{
	const BYTE Team = Pawn ? Pawn->PawnTeam : 0;
	return Team == 1 || Team == 2 ? Team : 0;
}

FVector ATankController::FlatDirectionTo(const FVector& Goal) const
{
	return FlatDirection(Pawn, Goal);
}

FVector ATankController::FlatFacing() const
{
	return FlatFacingOf(Pawn);
}

// From must not be null. A goal right above or below gives the zero vector instead of a direction
// made of rounding noise; its alignment with any facing is 0, which yields no throttle.
FVector ATankController::FlatDirection(const AActor* From, const FVector& Goal)
{
	const FVector D(Goal.X - From->Location.X, Goal.Y - From->Location.Y, 0.f);
	return D.SizeSquared() < NoDirectionSq ? FVector(0.f, 0.f, 0.f) : D.NormalOrZero();
}

FVector ATankController::FlatFacingOf(const AActor* A)
{
	// The flattened axis is brought back to unit length so that pitch does not count as
	// misalignment. A hull pitched 40 degrees leaves a flat length of about 0.77; unscaled, even a
	// goal dead ahead would stay under 0.866 and get no throttle.
	const FVector X = (GlobalMath.UnitCoords / A->Rotation).XAxis;
	return FVector(X.X, X.Y, 0.f).NormalOrZero();
}

INT ATankController::FoldedYawDifference(INT FacingYaw, INT GoalYaw)
{
	// The mask wraps the difference into 0..65535 and the fold takes the shorter way round: facing
	// 65500 and goal 100 give 65400, then 136. Exactly half a turn stays 32768.
	const INT Difference = (FacingYaw - GoalYaw) & 0xFFFF;
	return Difference > 32768 ? 65536 - Difference : Difference;
}

FLOAT ATankController::GetTargetExposure(AActor* Target)
{
	FExposureParms Parms = {Target, 0.f};
	return RaiseAIEventFor(this, AIEVENT_GetTargetExposureToMe, Parms);
}

// The caller must have set Focus or FocalPoint first, since this only starts the turn toward them.
// A pawn that is not an ATank skips the corner points but still gets the flags, the event and the
// deadline.
UBOOL ATankController::OrderTurn()
{
	TankFlags |= bRotating;
	ATank* T = Cast<ATank>(Pawn);
	if (T)
	{
		for (ATankCornerPoint* Corner : T->CornerPoints)
			if (Corner)
			{
				Corner->NavFlags |= ANavigationPoint::bBlockedByTank;
				Corner->SetCoverBits(0, 0, 0);
			}
		T->RemoveCornerPointsFromNavPointCaches();
	}
	FAINoParms None;
	RaiseAIEvent(this, AIEVENT_NotifyInfantryClaimingCornerPoints, None);
	TankFlags |= bTurnOrdered;
	RotateDeadline = LevelTime() + TurnDeadline;
	return 1;
}

UBOOL ATankController::RotateTowardLocation(const FVector& Point)
{
	if (TankFlags & bMoving)
		return 0;
	// RotationStep prefers Focus to FocalPoint, so a focus left from an earlier order would win
	// over Point.
	Focus = nullptr;
	FocalPoint = Point;
	return OrderTurn();
}

UBOOL ATankController::RotateTowardTarget()
{
	if ((TankFlags & bMoving) || !Enemy)
		return 0;
	// The step reads the focus's location afresh each time, so the turn follows an enemy that
	// moves.
	Focus = Enemy;
	return OrderTurn();
}

UBOOL ATankController::RotationStep()
{
	AjexVehicle* Vehicle = Cast<AjexVehicle>(Pawn);
	// Nothing to steer counts as finished; otherwise a waiting turn would never end.
	if (!Vehicle)
		return 1;
	// Held means paused: the input is zeroed but the turn stays open and goes on once the flag
	// clears.
	if (TankFlags & bHeld)
	{
		Vehicle->Steering = 0.f;
		return 0;
	}
	// The stuck recovery in Tick gives up the turn: reporting it done makes the caller clear
	// bRotating.
	if (ATank* T = Cast<ATank>(Pawn); T && T->RecoveryTime > 0.f)
		return 1;
	const FVector Direction = FlatDirectionTo(Focus ? Focus->Location : FocalPoint);
	const FVector Facing = (GlobalMath.UnitCoords / Pawn->Rotation).XAxis;
	const bool bFaces = FoldedYawDifference(Facing.ToRotator().Yaw, Direction.ToRotator().Yaw) < FacingYawTolerance;
	// The sign of the cross product picks the side: facing +X with the goal at -Y gives a negative
	// Z and steers 1. A goal straight behind gives 0, which falls to -1, so the vehicle still
	// turns.
	if (bFaces)
		Vehicle->Steering = 0.f;
	else
		Vehicle->Steering = (Facing ^ Direction).Z < 0.f ? 1.f : -1.f;
	return bFaces;
}

UBOOL ATankController::SteerToward(AjexSVehicle* Vehicle, const FVector& Point, AActor* Goal)
{
	if (Vehicle->ReachedDestination(Point - Vehicle->Location, Goal))
	{
		Vehicle->Steering = Vehicle->Throttle = 0.f;
		return 1;
	}
	const FVector Direction = FlatDirection(Vehicle, Point);
	const FVector Facing = FlatFacingOf(Vehicle);
	const FLOAT D = Facing | Direction;
	// 0.997 is about 4.4 degrees. Inside it the steering is released, outside it is full to one
	// side; there is nothing between, unlike in DriveSteering.
	Vehicle->Steering = D >= MoveTowardAligned ? 0.f : ((Facing ^ Direction).Z < 0.f ? 1.f : -1.f);
	Vehicle->Throttle = ThrottleForAlignment(D);
	return 0;
}

// A missing goal or vehicle also ends the drive, so the latent action cannot wait on it forever.
UBOOL ATankController::MoveTowardStep()
{
	AjexSVehicle* Vehicle = Cast<AjexSVehicle>(Pawn);
	if (!MoveGoal || !Vehicle)
		return 1;
	if (SteerToward(Vehicle, MoveGoal->Location, MoveGoal))
		return 1;
	// The sweep runs only at half throttle or more, so a tank still turning toward its goal skips
	// it. A friend in the way zeroes the inputs without ending the drive; the next poll tries
	// again.
	if (Vehicle->Throttle >= 0.5f && (TankFlags & bCheckBlockers) && CheckPathBlockers())
		Vehicle->Steering = Vehicle->Throttle = 0.f;
	return 0;
}

FLOAT ATankController::ThrottleForAlignment(FLOAT D)
{
	// The limits are angles of about 10, 17 and 30 degrees. An alignment of 0.96 gives 0.5; beyond
	// 30 degrees the throttle is 0 and only the steering acts.
	return D > 0.984f ? 1.f : D > 0.955f ? 0.5f
		: D > 0.866f                     ? 0.2f
										 : 0.f;
}

DWORD ATankController::PollTankMoveToward(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	ATankController* Self = (ATankController*)Context;
	// Clearing LatentAction lets the waiting state code go on.
	if (Self->StateFrame && Self->MoveTowardStep())
		Self->StateFrame->LatentAction = 0;
	return NR_NoValue;
}

DWORD ATankController::PollTankFinishRotation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack;
	(void)Result;
	ATankController* Self = (ATankController*)Context;
	FStateFrame* Frame = Self->StateFrame;
	if (!Frame)
		return NR_NoValue;
	// The tests run left to right, so RotationStep is reached only with a vehicle and a turn still
	// open. If Tick finished the turn first, bRotating is already clear and the wait ends here.
	if (!Self->Pawn || !Self->Pawn->IsA(AjexSVehicle::GetClassObject()) || !(Self->TankFlags & bRotating) || Self->RotationStep())
	{
		Self->TankFlags &= ~bRotating;
		Frame->LatentAction = 0;
	}
	return NR_NoValue;
}

void ATankController::RegisterLatentPolls()
{
	// The numbers must be the ones the natives below write into LatentAction, as they select the
	// poll that runs.
	RegisterNative(LATENT_TankMoveToward, &ClassBoundNative<&ATankController::PollTankMoveToward, &ATankController::GetClassObject>);
	RegisterNative(LATENT_TankFinishRotation, &ClassBoundNative<&ATankController::PollTankFinishRotation, &ATankController::GetClassObject>);
}

DWORD ATankController::execRotateTowardLocation(UObject* Context, FFrame& Stack, void* Result)
{
	// Operands must be read in the order script passes them, before SkipEndOfParms, even where the
	// value is dropped as in the next native; otherwise the script cursor stands in the wrong
	// place.
	const FVector Point = ReadVectorParm(Stack);
	Stack.SkipEndOfParms();
	return PutBool(Result, ((ATankController*)Context)->RotateTowardLocation(Point));
}

DWORD ATankController::execRotateTowardTarget(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Stack.ReadObjectParm();
	Stack.SkipEndOfParms();
	return PutBool(Result, ((ATankController*)Context)->RotateTowardTarget());
}

DWORD ATankController::execTankFinishRotation(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	Stack.SkipEndOfParms();
	ATankController* Self = (ATankController*)Context;
	// The poll ends at once when bRotating is clear, so it is set here. This turns toward the
	// current focus or focal point without the corner point work of OrderTurn.
	Self->TankFlags |= bRotating;
	if (Self->StateFrame)
		Self->StateFrame->LatentAction = LATENT_TankFinishRotation;
	return NR_NoValue;
}

DWORD ATankController::execTankMoveToward(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	AActor* Target = Cast<AActor>(Stack.ReadObjectParm());
	(void)Stack.ReadObjectParm();
	Stack.SkipEndOfParms();
	ATankController* Self = (ATankController*)Context;
	// With no target or pawn no latent action is set, so script goes on without waiting.
	if (Target && Self->Pawn)
	{
		// A time of 0 lets the first poll that needs a blocker check make it at once.
		Self->NextBlockerCheckTime = 0.f;
		Self->MoveGoal = Target;
		if (Self->StateFrame)
			Self->StateFrame->LatentAction = LATENT_TankMoveToward;
	}
	return NR_NoValue;
}

// The natives hand script an actor: a light navigation record, which
// script declares as a navigation point, goes back as none.
DWORD ATankController::execTankFindPathToward(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Goal = Cast<AActor>(Stack.ReadObjectParm());
	AActor* Extra = Cast<AActor>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	return PutObject(Result, Cast<AActor>(((ATankController*)Context)->FindTankPath(Goal, Extra)));
}

DWORD ATankController::execGetNearestTankFriendlyNavpoint(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* A = Cast<AActor>(Stack.ReadObjectParm());
	Stack.SkipEndOfParms();
	return PutObject(Result, Cast<AActor>(((ATankController*)Context)->GetNearestTankFriendlyNavpoint(A)));
}

DWORD ATankController::execGetBestTankDestination(UObject* Context, FFrame& Stack, void* Result)
{
	const FVector Point = ReadVectorParm(Stack);
	const FLOAT Preferred = Stack.ReadFloatParm();
	Stack.SkipEndOfParms();
	return PutObject(Result, Cast<AActor>(((ATankController*)Context)->GetBestTankDestination(Point, Preferred)));
}

namespace
{
	// The row of null pointers ends the table, so new rows go before it.
	FNativeRow TankControllerNatives[] = {
		{"intATankControllerexecRotateTowardLocation", &ATankController::execRotateTowardLocation, nullptr},
		{"intATankControllerexecRotateTowardTarget", &ATankController::execRotateTowardTarget, nullptr},
		{"intATankControllerexecTankFinishRotation", &ATankController::execTankFinishRotation, nullptr},
		{"intATankControllerexecTankMoveToward", &ATankController::execTankMoveToward, nullptr},
		{"intATankControllerexecTankFindPathToward", &ATankController::execTankFindPathToward, nullptr},
		{"intATankControllerexecGetNearestTankFriendlyNavpoint", &ATankController::execGetNearestTankFriendlyNavpoint, nullptr},
		{"intATankControllerexecGetBestTankDestination", &ATankController::execGetBestTankDestination, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindNativeForATankController(const TCHAR* Key)
{
	return FindNativeRow(TankControllerNatives, Key);
}
