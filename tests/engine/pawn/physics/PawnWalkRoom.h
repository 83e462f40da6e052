#pragma once
// A room for pawn physics: a test pawn with a cylinder whose script part
// answers the physics events (recorded in ProbeEvents, as the probes'),
// and a controller that keeps the move timer the pawn's physics runs.
#include "engine/actor/Volumes.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

class APhysicsTestPawn : public APawn
{
	DECLARE_CLASS(APhysicsTestPawn, APawn, UObject)
public:
	UPrimitive* Shape = nullptr;
	// The "Falling" handler switches the pawn to flying; the "HitWall"
	// handler makes it fall.
	UBOOL bFliesWhenFalling = 0;
	UBOOL bFallsAtWalls = 0;
	// What the route code's anchor test answers.
	UBOOL bAnchorValid = 0;
	APhysicsTestPawn() {}
	UBOOL ValidAnchor() override { return bAnchorValid; }
	UPrimitive* GetPrimitive(UBOOL bAlternate) override
	{
		(void)bAlternate;
		return Shape;
	}
	void CallEvent(UFunction* Function, void* Parms) override;
};

class APhysicsTestController : public AAIController
{
	DECLARE_CLASS(APhysicsTestController, AAIController, UObject)
public:
	FLOAT MoveTimer = 0.f;
	bool bKeepPawnOutOfWorld = false;
	// Where the pawn is headed: far along +X, so that the walls it walks
	// into are walls it is told of.
	FVector Destination = FVector(100000.f, 0.f, 0.f);
	APhysicsTestController() {}
	FVector GetMoveDestination() override { return Destination; }
	void AdvanceMoveTimer(FLOAT DeltaTime) override { MoveTimer -= DeltaTime; }
	void EndMoveTimer() override { MoveTimer = -1.f; }
	bool KeepsPawnOutOfWorld() override { return bKeepPawnOutOfWorld; }
};

struct PawnWalkRoom : public PhysicsRoom
{
	UClass* PawnClass = nullptr;
	static constexpr FLOAT Radius = 20.f;
	static constexpr FLOAT Height = 40.f;
	static constexpr FLOAT Frame = 1.f / 30.f;

	void SetUp() override;
	// A controlled pawn standing (walking) with its feet FloorGap above
	// FloorZ at (X, Y), facing +X, with the tuning every test starts from:
	// ground speed 300, acceleration 1000, braking 100 per unit of
	// friction, sideways 0.8, backwards 0.6, crouched 0.5. Bits are its
	// collision flags.
	APhysicsTestPawn* PlaceWalker(const TCHAR* Name, FLOAT X, FLOAT Y, FLOAT FloorZ = 0.f, FLOAT FloorGap = 2.15f, DWORD Bits = ProbeBlocking);
	// A water volume over the box from Min to Max, with the room's gravity
	// and no fluid friction (place it before the pawns in it).
	APhysicsVolume* PlaceWater(const FVector& Min, const FVector& Max);
	APhysicsTestController* ControllerOf(APawn* Pawn) { return (APhysicsTestController*)Pawn->Controller; }
	// Runs the pawn's frame step Frames times (or until it leaves Mode).
	INT Run(APawn* Pawn, INT Frames, BYTE Mode = PM_Walking, FLOAT DeltaTime = Frame);
};
