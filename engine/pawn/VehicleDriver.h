#pragma once
#include "engine/pawn/PawnKinds.h"

// The driving of a vehicle pawn, apart from the class that holds its state:
// the engine's vehicle (AVehicle) and the game's (the vehicle on the game
// pawn) both drive through it, each handing it a view of its own members.
//
// The view's flag word holds AVehicle's driving bits at AVehicle's places
// (bPivotSteering, bDirectSteering, bBrakeInTurns, bCanRise); the word of
// the turn toward the move goal (AVehicle::bFaceMoveTarget) may be absent.
struct FVehicleDriveView
{
	// Steering -1..1, throttle -1..1, rise -1, 0 or 1, and the throttle of
	// the previous steering update.
	FLOAT& SteerInput;
	FLOAT& ThrottleInput;
	FLOAT& RiseInput;
	FLOAT& LastThrottle;
	// Level times: last moving faster than 100 (or without throttle), last
	// steering update toward a goal, last stuck answer, last obstacle probe.
	FLOAT& LastMovingTime;
	FLOAT& LastSteerTime;
	FLOAT& LastStuckTime;
	FLOAT& LastRiseProbeTime;
	BYTE& StuckCount;
	DWORD& Flags;
	const DWORD* FaceFlags;
};

class FVehicleDriver
{
public:
	FVehicleDriver(APawn* InPawn, const FVehicleDriveView& InView)
		: Pawn(InPawn),
		  V(InView)
	{}

	// One driving step toward Destination (or Goal): answers 1 when the
	// move is over (reached, or given up as reached), 0 while it drives.
	// Outside the driving mode the pawn's own step moves it.
	UBOOL MoveTowardGoal(FVector Destination, AActor* Goal);
	// Steers toward Focus (or FocalPoint): a directly steered vehicle aims
	// its controller, any other in the driving mode steers to face it.
	// Outside the driving mode, and without direct steering, the pawn turns
	// as any pawn does.
	void RotateTowardFocus(AActor* Focus, FVector FocalPoint);
	// Whether the vehicle is stuck: for a second after the last stuck
	// answer, and whenever it has been slower than 10 for a second while
	// driven (the stuck count counts those answers, and resets on the first
	// update that is not stuck).
	UBOOL IsStuck();
	// The controller's move timer for a move of Offset: the pawn's, two
	// seconds more, and two more again when the move points behind.
	void SetMoveTimer(FVector Offset);
	// The pawn's eye update for a player's controller; then, unless a
	// player of the level views the vehicle, the eye goes back to its base
	// height and stops updating.
	void UpdateEyeHeight(FLOAT DeltaTime);
	// A vehicle's reach capabilities: the pawn's own bits with 0x1100 in
	// place of 0xd00 (AVehicle::VehicleReachAlways).
	INT GetReachFlags();
	// Sets the three inputs for a target Offset away (its height dropped).
	void SteerToward(FVector Offset);

	// The vehicle's facing along the ground (its yaw, pitch left out).
	FVector FlatForward() const;
	FLOAT LevelTime() const;
	// Whether the last steering update toward a goal was before this
	// moment of the level (none ran in this tick).
	bool NotSteeredNow() const { return V.LastSteerTime < LevelTime(); }

private:
	void CutAcrossEdge(AController* C, FVector& Destination, AActor*& Goal);
	bool RisesOverPawn(APawn* Other) const;
	bool FacesMoveTarget() const { return V.FaceFlags && (*V.FaceFlags & AVehicle::bFaceMoveTarget); }

	APawn* Pawn;
	FVehicleDriveView V;
};
