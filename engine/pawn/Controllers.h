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
	// The pawn's physics runs the move timer (MoveTimer) down each step and
	// ends the move (-1) when a ledge stops the pawn; a flying pawn outside
	// every zone is kept when this answers true (bKeepPawnOutOfWorld).
	virtual void AdvanceMoveTimer(FLOAT DeltaTime) { (void)DeltaTime; }
	virtual void EndMoveTimer() {}
	virtual bool KeepsPawnOutOfWorld() { return false; }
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
