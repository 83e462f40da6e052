#pragma once
#include "engine/actor/Actor.h"

// The controllers: what drives a pawn, the computer's and the players'.
// Their behaviour lives in script and in this folder's later classes;
// here they carry their registration, their members and the binding of a
// player.
class AController : public AActor
{
	DECLARE_CLASS(AController, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/ControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AController()
	{}

	// What the pawn asks of its controller. The controller's behaviour
	// comes later; until then these answer as a controller with a clear
	// flag word and no move under way would.
	// The controller's flag word (bits 8 and 9 are reach capabilities).
	virtual DWORD GetControllerFlags() { return 0; }
	// Whether both of the controller's slow eye-smoothing flags are set.
	virtual bool WantsSlowEyeSmoothing() { return false; }
	// The pawn's physics runs the move timer (MoveTimer) down each step; a
	// flying pawn outside every zone is kept when this answers true
	// (bKeepPawnOutOfWorld).
	virtual void AdvanceMoveTimer(FLOAT DeltaTime) { (void)DeltaTime; }
	virtual bool KeepsPawnOutOfWorld() { return false; }
	// The goal of the current move, and the actor a side-step move keeps
	// facing (none when not side-stepping).
	virtual AActor* GetMoveGoal() { return nullptr; }
	virtual AActor* GetSideStepFocus() { return nullptr; }
	// Called after the pawn's eye height was updated.
	virtual void RestorePawnView(FLOAT DeltaTime) { (void)DeltaTime; }
	// What the pawn's turning asks: the actor looked at and the one
	// fought, the yaw rate while aiming at the enemy, whether the pawn has
	// come to face it (latched by SetFacingTarget), and a player's turn
	// rate (half the yaw rate of its pawn). Until the controller's
	// behaviour comes there is no focus and no enemy, and every rate is 0.
	virtual AActor* GetFocusTarget() { return nullptr; }
	virtual AActor* GetEnemyTarget() { return nullptr; }
	virtual INT GetAimTurnRate() { return 0; }
	virtual bool IsFacingTarget() { return false; }
	virtual void SetFacingTarget() {}
	virtual INT GetPlayerTurnRate() { return 0; }

	// What the pawn's falling, wall hits and surface walking read and
	// write of the controller (until its members come they answer as a
	// controller with them all clear): where it moves the pawn and the
	// dot below which a wall hit is passed on, the armed jump-apex
	// notification and its follow-up, whether landings leave the pawn's
	// reaction alone, the view axis of a surface walker, and the end of the
	// current move (MoveTimer -1). NotifyPawnHitWall is the native wall-hit
	// notification, empty in every controller.
	virtual FVector GetMoveDestination() { return FVector(0.f, 0.f, 0.f); }
	virtual FLOAT GetMinHitWallDot() { return 0.f; }
	virtual bool IsJumpApexArmed() { return false; }
	virtual void DisarmJumpApex() {}
	virtual void ClearJumpApexFollowUp() {}
	virtual bool SkipsLandingReaction() { return false; }
	virtual FVector GetSurfaceViewAxis() { return FVector(0.f, 0.f, 0.f); }
	virtual void EndMoveTimer() {}
	virtual void NotifyPawnHitWall(FVector HitNormal, AActor* HitActor)
	{
		(void)HitNormal;
		(void)HitActor;
	}
};

// A controller driven by the game's AI. Every new one carries
// bIsAIController.
class AAIController : public AController
{
	DECLARE_CLASS(AAIController, AController, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/AIControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	AAIController()
	{}
	// Sets bIsAIController on a new instance.
	static void AddConstructed(UObject* Object);
};

// A controller driven by a player. Every new one carries
// bIsPlayerController.
class APlayerController : public AController
{
	DECLARE_CLASS(APlayerController, AController, UObject)
public:
#define NATIVE_MEMBER_FILE "engine/pawn/PlayerControllerMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	// A configured network speed up to this is not applied.
	static constexpr INT MinAppliedNetSpeed = 1800;
	APlayerController()
	{}
	// Sets bIsPlayerController on a new instance.
	static void AddConstructed(UObject* Object);

	// Binds Player (a viewport or a network connection, never null) to
	// this controller: the controller it drove before loses it; in a
	// network game as a client a configured speed above 1800 goes to the
	// server connection and the player, capped by the driver's rate; a
	// viewport gets "InitInputSystem". The offline build has no network
	// steps.
	virtual void SetPlayer(UObject* InPlayer);
};

// The camera a viewport looks through when no game gives it a player
// controller: a player controller in all but name.
class ACamera : public APlayerController
{
	DECLARE_CLASS(ACamera, APlayerController, UObject)
public:
	static const FNativeMemberList MemberList;
	ACamera()
	{}
};
