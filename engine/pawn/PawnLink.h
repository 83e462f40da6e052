#pragma once
#include "core/base/Types.h"
#include "core/math/Vector.h"

class UObject;
class UClass;
class UActorLite;
class AActor;
class APawn;
class USound;
struct FSoundBroadcast;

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

	// A controller hears a sound an actor broadcast (the controllers'
	// hearing answers it; nobody hears before it).
	virtual void HearSound(AActor* Controller, const FSoundBroadcast& Sound) { (void)Controller, (void)Sound; }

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
	// A controller's player replication info, or null.
	virtual UObject* GetPlayerReplicationInfo(AActor* Controller)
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
	// What the actors ask of a pawn: its eye height above its location, the
	// weapon it holds, its team byte and health, and whether its player
	// looks through its own eyes on this machine (a local viewport, not in
	// behind view).
	virtual FLOAT GetEyeHeight(AActor* Pawn)
	{
		(void)Pawn;
		return 0.f;
	}
	virtual AActor* GetWeapon(AActor* Pawn)
	{
		(void)Pawn;
		return nullptr;
	}
	virtual BYTE GetTeam(AActor* Pawn)
	{
		(void)Pawn;
		return 0;
	}
	virtual INT GetHealth(AActor* Pawn)
	{
		(void)Pawn;
		return 0;
	}
	virtual bool IsFirstPersonLocalView(AActor* Pawn)
	{
		(void)Pawn;
		return false;
	}
	// ... and of a controller: its Pawn, whether its script flagged it a
	// player's (its own bIsPlayerController, not the actor's kind flag),
	// whether a shot that needs a reload plays the reload (bAllowReload),
	// and whether it can reload now.
	virtual AActor* GetPawn(AActor* Controller)
	{
		(void)Controller;
		return nullptr;
	}
	virtual bool IsFlaggedPlayer(AActor* Controller)
	{
		(void)Controller;
		return false;
	}
	// Whether a class is the pawn class or one of its subclasses (for a
	// class's default actor, whose operations are never run).
	virtual bool IsPawnClass(UClass* Class)
	{
		(void)Class;
		return false;
	}
	// Whether a pawn carries the mission's objective item in its inventory.
	virtual bool CarriesObjective(AActor* Pawn)
	{
		(void)Pawn;
		return false;
	}
	// A controller's fire wishes: bit N set while it wants fire mode N
	// (modes 0 to 2).
	virtual DWORD GetFireWishes(AActor* Controller)
	{
		(void)Controller;
		return 0;
	}
	// The level's controller list (its first controller, then each one's
	// next), whether a controller is a local player's, and what it views.
	virtual AActor* GetFirstController(AActor* LevelInfo)
	{
		(void)LevelInfo;
		return nullptr;
	}
	virtual AActor* GetNextController(AActor* Controller)
	{
		(void)Controller;
		return nullptr;
	}
	virtual bool IsLocalPlayerController(AActor* Controller)
	{
		(void)Controller;
		return false;
	}
	virtual AActor* GetViewTarget(AActor* Controller)
	{
		(void)Controller;
		return nullptr;
	}
	virtual bool AllowsReload(AActor* Controller)
	{
		(void)Controller;
		return false;
	}
	virtual bool CanReloadNow(AActor* Controller)
	{
		(void)Controller;
		return false;
	}
	// The end of a root-motion step of a pawn (the move is done; it stood
	// at OldLocation before it): a pawn that lost the ground stops at a
	// ledge it may not leave, or falls as a walking pawn does. Other
	// actors are left as they are.
	virtual void EndRootMotion(AActor* Pawn, FLOAT DeltaSeconds, const FVector& OldLocation)
	{
		(void)Pawn;
		(void)DeltaSeconds;
		(void)OldLocation;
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
	// A destructible static mesh giving cover under CoverId was destroyed:
	// every cover point listing the id measures its cover again, once, and
	// is no longer blocked.
	virtual void CoverSourceDestroyed(DWORD CoverId) { (void)CoverId; }
	virtual UClass* GetPlayerInputClass() { return nullptr; }
};

// The link as the engine reaches it; never null.
extern FPawnLink* PawnLink;
// Installs a link; null puts the do-nothing base back.
void SetPawnLink(FPawnLink* Link);
// Whether the do-nothing base is the link in place.
bool HasDefaultPawnLink();
// A pawn as the actor it is, for code that sees APawn declared only (an
// actor's Instigator): APawn derives from AActor alone, and AActor has a
// virtual table, so the actor is the pawn's primary base at its own
// address.
inline AActor* PawnActor(APawn* Pawn)
{
	return reinterpret_cast<AActor*>(Pawn);
}
// The link the engine's own pawn and controller classes answer through
// (their members); the engine's class registration installs it where no
// other link is in place.
FPawnLink* GetEnginePawnLink();
