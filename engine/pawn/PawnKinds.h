#pragma once
#include "engine/pawn/Pawn.h"

// The engine's own pawn kinds: the scout that path building sends along
// the route graph, and the base of vehicles.
class AScout : public APawn
{
	DECLARE_CLASS(AScout, APawn, UObject)
public:
	static const FNativeMemberList MemberList;
	AScout()
	{}
};

// A driven vehicle. Under a controller it is not pushed along by an
// acceleration as a soldier is: its latent moves turn the destination into
// three inputs (steering, throttle and rise) that the vehicle's own driving
// physics (mode 13, in the vehicle subclasses) reads. It cuts corners along
// the route's edges, notices when it is stuck, and tells its script when
// the replicated team, driving state or wheel scale change.
class FVehicleDriver;

class AVehicle : public APawn
{
	DECLARE_CLASS(AVehicle, APawn, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/VehicleMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AVehicle()
	{}

	// The physics mode that drives a vehicle by its inputs.
	static constexpr BYTE PM_Driving = PM_Special13;
	// A vehicle's reach capabilities: the pawn's own bits with 0x1100 in
	// place of 0xd00, so that the route search lets it through every edge
	// size (0x1000) and never along an edge a claim guards (0x400, 0x800).
	static constexpr INT VehicleReachAlways = 0x1100;

	// The replicated state around a received update: the wheel scale is
	// remembered before it, and after it the script hears "TeamChanged",
	// "DrivingStatusChanged" and "SetWheelsScale" for what changed.
	void SaveStateBeforeNetUpdate() override;
	void ApplyNetUpdate() override;
	// Online (PawnReplication.cpp): the pawn's list, then, with authority,
	// the changed driving state, team lock, driver (to its owner, or when
	// there is none or it is visible), team, destruction and wheel scale,
	// and in the first update whether the HUD tracks it.
	INT* GetOptimizedRepList(BYTE* Recent, void* Retire, INT* Ptr, UPackageMap* Map, FActorRepChannel* Channel) override;
	// The pawn's eye update for a player's controller; then, unless a
	// player of the level views the vehicle, the eye goes back to its base
	// height and stops updating.
	void UpdateEyeHeight(FLOAT DeltaTime) override;
	// One driving step toward Destination (or Goal): answers 1 when the
	// move is over (reached, or given up as reached), 0 while it drives.
	// Outside the driving mode the pawn's own step moves it.
	UBOOL MoveTowardGoal(FVector Destination, AActor* Goal) override;
	// Steers toward Focus (or FocalPoint): a directly steered vehicle aims
	// its controller, any other in the driving mode steers to face it.
	// Outside the driving mode, and without direct steering, the pawn turns
	// as any pawn does.
	void RotateTowardFocus(AActor* Focus, FVector FocalPoint) override;
	INT GetReachFlags() override;

	// The vehicle's own operations.
	// Whether the vehicle is stuck: for a second after the last stuck
	// answer, and whenever it has been slower than 10 for a second while
	// driven (StuckCount counts those answers, and resets on the first
	// update that is not stuck).
	virtual UBOOL IsStuck();
	// The controller's move timer for a move of Offset: the pawn's, two
	// seconds more, and two more again when the move points behind.
	virtual void SetVehicleMoveTimer(FVector Offset);

	// Sets the three inputs for a target Offset away (its height dropped).
	void SteerToward(FVector Offset);
	// The vehicle driver (engine/pawn/VehicleDriver.h) over its members.
	FVehicleDriver Driving();
};
