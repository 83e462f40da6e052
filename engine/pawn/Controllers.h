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
