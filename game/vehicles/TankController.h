#pragma once
#include "game/ai/sight/JexAIController.h"

class ATank;
class ATankGunController;
class AjexSVehicle;

// The AI controller that drives one tank ("TankController" of "jexAI"): it
// turns the tank on the spot toward a point or its enemy, drives it along
// a route of tank-usable navigation points by writing the tank's Steering
// and Throttle, halts for friendly soldiers in its path, backs out when
// the tank is stuck, halts to face a target in range and in view, and
// picks destinations tanks may use. Script decides what the tank does and
// when; the tank's physics turns the two inputs into motion. Only the
// offline build registers it.
//
// A navigation point is tank-usable when it is of either kind, marked
// bTankFriendly, unclaimed and in neither exclusion (game/vehicles/
// TankNavPoints.h); destination searches also want it of no side or of
// the tank's.
//
// Turns, the rotation step, the polls and the natives: TankController.cpp;
// the drive step, the blocker sweep, the route skip and the tick:
// TankDrive.cpp; the route search and the destination searches:
// TankDestinations.cpp.
class ATankController : public AjexAIController
{
	DECLARE_CLASS(ATankController, AjexAIController, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// The AI controller's construction marks it (bIsAIController).
	ATankController()
	{}

	// The latent actions of the drive toward one actor and of the turn.
	static constexpr INT LATENT_TankMoveToward = 851;
	static constexpr INT LATENT_TankFinishRotation = 852;
	// Registers the two polls under their numbers.
	static void RegisterLatentPolls();

	// Runs the controller tick, then the drive step or the turn, the yaw
	// rate, the stuck time and the recovery.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	// What the script event "GetTargetExposureToMe" answers.
	FLOAT GetTargetExposure(AActor* Target) override;

	// The turn orders: refused (false) while driving, and the enemy turn
	// without an enemy. Toward Point (the focus cleared) or toward the
	// enemy (the focus); the tank's corner points are blocked and emptied
	// of cover and taken out of the squads' caches, and the controller
	// hears "NotifyInfantryClaimingCornerPoints".
	UBOOL RotateTowardLocation(const FVector& Point);
	UBOOL RotateTowardTarget();
	// One step of the turn: true when the tank faces its goal (the focus,
	// else the focal point) within 1000 rotation units, and while the
	// recovery timer runs; never while held.
	UBOOL RotationStep();
	// The drive toward one actor's step (the latent TankMoveToward): true
	// when it has ended.
	UBOOL MoveTowardStep();
	// Its steering without the blocker check, for any driven vehicle:
	// true with both inputs zero once Vehicle has reached Point (Goal's, or
	// none); else the steering toward it (none once nearly aligned) and the
	// throttle for the alignment.
	static UBOOL SteerToward(AjexSVehicle* Vehicle, const FVector& Point, AActor* Goal);

	// The drive step (every 0.05 s while driving).
	void MoveStep();
	// Brings the claims up to date, zeroes the inputs and ends the drive.
	void StopDriving();
	// Whether a friend stands in the tank's path along the route cache
	// (at most every 0.1 s; each living pawn met hears "Approaching").
	UBOOL CheckPathBlockers();
	// Whether the tank may drop the first route point (at most every 2 s):
	// the tank's own box, grown, sweeps clear to the second point.
	UBOOL ShouldAdvanceRoute();
	// Sets or clears the tank's terrain-route flag from the segment from
	// the last reached point to the move target.
	void UpdateTerrainRoute();

	// The route search toward Goal with the tank's own blocked points let
	// through: the route's first point, or none.
	UActorLite* FindTankPath(AActor* Goal, AActor* Extra);
	// The tank-usable point nearest A within 2000 units (the earlier in the
	// navigation list on a tie), or none.
	UActorLite* GetNearestTankFriendlyNavpoint(UActorLite* A);
	// How good Point is as a destination seen from From.
	FLOAT RateDestination(const FVector& From, UActorLite* Point, FLOAT PreferredDistance);
	// The best-rated usable point of the tank's side within 5000 of Point.
	UActorLite* GetBestTankDestination(const FVector& Point, FLOAT PreferredDistance);
	// A point near Near to attack from: a suitable neighbour first, else
	// the best-rated usable point within 3000.
	UActorLite* FindAssaultPoint(UActorLite* Near, FLOAT PreferredDistance);

	// The yaw between a facing and a goal direction, folded into 0..32768.
	static INT FoldedYawDifference(INT FacingYaw, INT GoalYaw);
	// The throttle for an alignment D (facing · direction): 1 above 0.984,
	// 0.5 above 0.955, 0.2 above 0.866, else 0.
	static FLOAT ThrottleForAlignment(FLOAT D);
	// The drive step's steering for an alignment D toward a goal on the
	// right (bGoalRight: facing × direction points down) or the left; 0
	// only at D of 1 or more.
	static FLOAT DriveSteering(FLOAT D, bool bGoalRight);

	// The tank's team code: 1 or 2 by its team byte, else 0.
	BYTE TankSide() const;
	FLOAT LevelTime() const;

	DECLARE_NATIVE(execRotateTowardLocation)
	DECLARE_NATIVE(execRotateTowardTarget)
	DECLARE_NATIVE(execTankFinishRotation)
	DECLARE_NATIVE(execTankMoveToward)
	DECLARE_NATIVE(execTankFindPathToward)
	DECLARE_NATIVE(execGetNearestTankFriendlyNavpoint)
	DECLARE_NATIVE(execGetBestTankDestination)
	static DWORD PollTankMoveToward(UObject* Context, FFrame& Stack, void* Result);
	static DWORD PollTankFinishRotation(UObject* Context, FFrame& Stack, void* Result);

private:
	// The turn orders' shared body.
	UBOOL OrderTurn();
	// The horizontal unit direction from the tank to Goal (zero when
	// nearly there), and the tank's horizontal facing.
	FVector FlatDirectionTo(const FVector& Goal) const;
	FVector FlatFacing() const;
	static FVector FlatDirection(const AActor* From, const FVector& Goal);
	static FVector FlatFacingOf(const AActor* A);
};

// The controllers of each side: they add script properties only.
#define DECLARE_TANK_CONTROLLER(TClass, TBase) \
	class TClass : public TBase \
	{ \
		DECLARE_CLASS(TClass, TBase, UObject) \
	public: \
		static const FNativeMemberList MemberList; \
		TClass() \
		{} \
	};
DECLARE_TANK_CONTROLLER(ATankControllerGerman, ATankController)
DECLARE_TANK_CONTROLLER(ATankControllerUS, ATankController)
#undef DECLARE_TANK_CONTROLLER

// The controllers of the tank models, with the gun targets their gun
// controllers write.
class ATankPanzerIVController : public ATankControllerGerman
{
	DECLARE_CLASS(ATankPanzerIVController, ATankControllerGerman, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankPanzerIVControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankPanzerIVController()
	{}
};
class ATankM10Controller : public ATankControllerUS
{
	DECLARE_CLASS(ATankM10Controller, ATankControllerUS, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankM10ControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankM10Controller()
	{}
};
class ATankShermanController : public ATankControllerUS
{
	DECLARE_CLASS(ATankShermanController, ATankControllerUS, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankShermanController()
	{}
};
class ATankStuartController : public ATankControllerUS
{
	DECLARE_CLASS(ATankStuartController, ATankControllerUS, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TankShermanControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATankStuartController()
	{}
};

// The offline part of "jexAI"'s natives: the tank controller's and the
// tank unit controller's tables.
FNativeRow* FindNativeForATankController(const TCHAR* Key);
