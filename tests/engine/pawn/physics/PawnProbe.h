#pragma once
// A pawn and a controller for the pawn physics tests: the pawn collides
// as the room's cylinder, both record the events they hear in
// ProbeEvents, and the controller's answers to the pawn's physics are
// fields the test sets.
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "tests/engine/level/physics/PhysicsProbe.h"

class AProbePawn : public APawn
{
	DECLARE_CLASS(AProbePawn, APawn, UObject)
public:
	UPrimitive* Shape = nullptr;
	// The physics mode the "PlayWaiting" handler switches to (PM_None:
	// it switches nothing).
	BYTE ModeOnPlayWaiting = PM_None;
	AProbePawn() {}
	UPrimitive* GetPrimitive(UBOOL bAlternate) override
	{
		(void)bAlternate;
		return Shape;
	}
	void CallEvent(UFunction* Function, void* Parms) override;
};

class AProbeController : public AAIController
{
	DECLARE_CLASS(AProbeController, AAIController, UObject)
public:
	FVector MoveDestination;
	FLOAT MinHitWallDot = 0.f;
	bool bNotifyJumpApex = false;
	bool bJumpApexFollowUp = false;
	bool bNoLandingReaction = false;
	FVector SurfaceViewAxis;
	FLOAT MoveTimer = 0.f;
	// What the "NotifyHitWall" handler answers.
	UBOOL bTakesHitWall = 0;
	// How often the native wall-hit notification came, and its normal.
	INT PawnHitWallCount = 0;
	FVector PawnHitWallNormal;
	AProbeController() {}
	FVector GetMoveDestination() override { return MoveDestination; }
	FLOAT GetMinHitWallDot() override { return MinHitWallDot; }
	bool IsJumpApexArmed() override { return bNotifyJumpApex; }
	void DisarmJumpApex() override { bNotifyJumpApex = false; }
	void ClearJumpApexFollowUp() override { bJumpApexFollowUp = false; }
	bool SkipsLandingReaction() override { return bNoLandingReaction; }
	FVector GetSurfaceViewAxis() override { return SurfaceViewAxis; }
	void EndMoveTimer() override { MoveTimer = -1.f; }
	void NotifyPawnHitWall(FVector HitNormal, AActor* HitActor) override;
	void CallEvent(UFunction* Function, void* Parms) override;
};

// The box room with script classes over the two: the pawn hears
// "HitWall", "PlayWaiting" and "Falling", the controller "NotifyHitWall"
// and "NotifyJumpApex".
struct PawnPhysicsRoom : public PhysicsRoom
{
	UClass* PawnClass = nullptr;
	UClass* ControllerClass = nullptr;
	// The default volume's gravity is the room's; its walking friction is 0.
	void SetUp() override;
	// A living, blocking pawn of Radius and Height at Location, in Mode.
	AProbePawn* PlacePawn(const TCHAR* Name, const FVector& Location, BYTE Mode, FLOAT Radius = 20.f, FLOAT Height = 44.f);
	// A computer controller possessing Pawn (a player's with bPlayer).
	AProbeController* Possess(AProbePawn* Pawn, bool bPlayer = false);
};
