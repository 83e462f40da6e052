#pragma once
#include "core/base/Types.h"

class UObject;
class UClass;
class UActorLite;
class AActor;

// What the level and the actor reach of this folder's classes (navigation
// entries, player controllers and cameras) before those classes exist.
// The classes will install their own link with SetPawnLink when they
// register; until then the base answers as if every member it stands for
// held its zero value: no navigation flag set, no claimer, no view flag,
// no player, no controller, and no actor is a camera.
class FPawnLink
{
public:
	virtual ~FPawnLink() = default;

	// A navigation entry's navigation flag word (a full navigation actor
	// and a light record each have their own) and its claimer.
	virtual DWORD GetNavigationFlags(UActorLite* Entry)
	{
		(void)Entry;
		return 0;
	}
	virtual AActor* GetNavigationClaimer(UActorLite* Entry)
	{
		(void)Entry;
		return nullptr;
	}
	// A player controller's view flag word (ShowFlags).
	virtual DWORD GetShowFlags(AActor* Controller)
	{
		(void)Controller;
		return 0;
	}
	// A player controller's (or camera's) Player: the viewport or network
	// connection that drives it.
	virtual UObject* GetPlayer(AActor* Controller)
	{
		(void)Controller;
		return nullptr;
	}
	virtual void SetPlayer(AActor* Controller, UObject* Player)
	{
		(void)Controller;
		(void)Player;
	}
	// Marks a player controller to be destroyed once its network
	// connection has closed.
	virtual void SetPendingDestroy(AActor* Controller) { (void)Controller; }
	// A pawn's Controller, and whether its pitch and roll follow the floor
	// (bFollowFloorSlope): a base that turns turns the controller too.
	virtual AActor* GetController(AActor* Pawn)
	{
		(void)Pawn;
		return nullptr;
	}
	virtual bool FollowsFloorSlope(AActor* Pawn)
	{
		(void)Pawn;
		return false;
	}
	// Whether Actor is a camera actor (ACamera), the actor a viewport
	// looks through.
	virtual bool IsCamera(AActor* Actor)
	{
		(void)Actor;
		return false;
	}
	// The level tick's controller work. Once a frame: the sight-check
	// budget over the level info's controller list (Info is the level
	// info). While paused: a local player's controller processes its
	// input without ticking.
	virtual void UpdateSightChecks(AActor* Info, FLOAT DeltaSeconds)
	{
		(void)Info;
		(void)DeltaSeconds;
	}
	virtual void ProcessPausedInput(AActor* Controller, FLOAT DeltaSeconds)
	{
		(void)Controller;
		(void)DeltaSeconds;
	}
	// A remote player controller's server-move clock: the level time of
	// its last move and its move interval. False for anything else.
	virtual bool GetServerMoveTiming(AActor* Controller, FLOAT& ServerMoveTime, FLOAT& MaxMoveInterval)
	{
		(void)Controller;
		(void)ServerMoveTime;
		(void)MaxMoveInterval;
		return false;
	}
	virtual void SetServerMoveTime(AActor* Controller, FLOAT Time)
	{
		(void)Controller;
		(void)Time;
	}

	// The player objects (UPlayer, the base of viewports and network
	// connections): the controller a player drives, and its current
	// network speed in bytes per second.
	virtual AActor* GetPlayerActor(UObject* Player)
	{
		(void)Player;
		return nullptr;
	}
	virtual void SetPlayerActor(UObject* Player, AActor* Controller)
	{
		(void)Player;
		(void)Controller;
	}
	virtual void SetPlayerNetSpeed(UObject* Player, INT Speed)
	{
		(void)Player;
		(void)Speed;
	}
	virtual INT GetPlayerNetSpeed(UObject* Player)
	{
		(void)Player;
		return 0;
	}
	// The class of player input objects (UPlayerInput), or null while
	// there is none.
	virtual UClass* GetPlayerInputClass() { return nullptr; }
};

// The link as the engine reaches it; never null.
extern FPawnLink* PawnLink;
// Installs a link; null puts the do-nothing base back.
void SetPawnLink(FPawnLink* Link);
// Whether the do-nothing base is the link in place.
bool HasDefaultPawnLink();
// The link the engine's own pawn and controller classes answer through
// (their members); the engine's class registration installs it where no
// other link is in place.
FPawnLink* GetEnginePawnLink();
