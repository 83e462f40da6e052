#pragma once
#include "engine/actor/Actor.h"
#include "game/pawns/JexPawn.h"

class FVehicleDriver;

// The vehicle base classes of the offline build, in "jexBase": the engine
// vehicle's driving on the game pawn (so that vehicles take part in what
// the game does with its pawns: teams, pawn lists, weapons, icons), the
// simulated vehicle with its script natives, the tracked vehicle and the
// vehicle factory. Only the offline build registers them.

// The game's vehicle ("jexVehicle"): drives as the engine's vehicle does
// (engine/pawn/VehicleDriver.h), through its own Steering and Throttle,
// which the tanks' physics reads each frame.
class AjexVehicle : public AjexPawn
{
	DECLARE_CLASS(AjexVehicle, AjexPawn, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/JexVehicleMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexVehicle()
	{}

	// The engine vehicle's eye, drive step toward a goal and reach
	// capabilities.
	void UpdateEyeHeight(FLOAT DeltaTime) override;
	UBOOL MoveTowardGoal(FVector Destination, AActor* Goal) override;
	INT GetReachFlags() override;
	// A vehicle never turns to its controller's view rotation.
	void FaceRotation(FRotator ViewRotation, FLOAT DeltaTime) override;
	UBOOL IsSafeFromWeapon(AActor* InWeapon) override;
	// The engine's turn toward a focus drives the vehicle's turn.
	void RotateTowardFocus(AActor* Focus, FVector FocalPoint) override;

	// The vehicle's own operations, in table order.
	// The engine vehicle's turn toward a focus: nothing without a
	// controller.
	virtual void DriveRotateToward(AActor* Focus, FVector FocalPoint);
	virtual UBOOL IsStuck();
	// The location plus ReferencePointOffset.
	virtual FVector GetReferencePoint();
	// The pawn's point reachability toward Destination with Goal.
	virtual INT ReachableStep(FVector Destination, AActor* Goal);
	virtual void SetVehicleMoveTimer(FVector Offset);

	// The vehicle driver over this vehicle's members.
	FVehicleDriver Driving();
};

// The simulated vehicle ("jexSVehicle") with its three natives, which have
// no effect on the game in this build.
class AjexSVehicle : public AjexVehicle
{
	DECLARE_CLASS(AjexSVehicle, AjexVehicle, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/JexSVehicleMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AjexSVehicle()
	{}

	// Reads its float.
	DECLARE_NATIVE(execUpdateVehicle)
	// Hands "<object name>_<label>", 1 and the value to VehicleGraphSink.
	DECLARE_NATIVE(execGraphData)
	// Reads its value and its string.
	DECLARE_NATIVE(execPreloadTankData)
};

// The tracked vehicle ("TreadCraft").
class ATreadCraft : public AjexSVehicle
{
	DECLARE_CLASS(ATreadCraft, AjexSVehicle, UObject)
public:
#define NATIVE_MEMBER_FILE "game/vehicles/TreadCraftMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATreadCraft()
	{}
};

// The game's vehicle factory ("jexSVehicleFactory"), the engine factory's
// mirror: a plain actor whose behaviour is all script's.
class AjexSVehicleFactory : public AActor
{
	DECLARE_CLASS(AjexSVehicleFactory, AActor, UObject)
public:
	static const FNativeMemberList MemberList;
	AjexSVehicleFactory()
	{}
};

// The debugging sink of the vehicles' graphed values: a named series, its
// channel and a value. The installed sink is the do-nothing one unless a
// debugging tool puts its own in place (null puts the do-nothing one back);
// what it does changes no game state.
struct FVehicleGraphSink
{
	virtual ~FVehicleGraphSink() = default;
	virtual void Graph(const TCHAR* Series, INT Channel, FLOAT Value)
	{
		(void)Series;
		(void)Channel;
		(void)Value;
	}
};
void SetVehicleGraphSink(FVehicleGraphSink* Sink);
// Hands a value to the installed sink.
void VehicleGraphSink(const TCHAR* Series, INT Channel, FLOAT Value);

// "jexBase"'s vehicle natives: the simulated vehicle's table.
FNativeRow* FindNativeForAjexSVehicle(const TCHAR* Key);
