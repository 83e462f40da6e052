#pragma once
#include "core/containers/Array.h"
#include "core/containers/Name.h"
#include "core/containers/String.h"
#include "core/script/Script.h"
#include "engine/actor/Actor.h"

class AController;
class APawn;
class AUnit;
class AjexVehicle;

// One slot of a triggered script's actor cache (script struct
// "ActorCacheEntry"): the key it is stored under (None: a free slot), the
// actor, an alternative list whose first element answers when the actor is
// None, and the level time of the last store or hit.
struct FActorCacheEntry
{
	FName CacheKey;
	UObject* CachedActor = nullptr;
	TArray<UObject*> CachedActors;
	FLOAT LastUsed = 0.f;
};

// A pawn the script's tick steers along a path (script struct
// "ScriptedMove"): the pawn, its goal, the actor it faces (None: along the
// way) and the path node it walks to now.
struct FScriptedMove
{
	APawn* Pawn = nullptr;
	AActor* Goal = nullptr;
	AActor* Focus = nullptr;
	AActor* MoveTarget = nullptr;
};

constexpr INT ActorCacheSlots = 16;
typedef FActorCacheEntry FScriptActorCache[ActorCacheSlots];
typedef FString FScriptStringSlots[25];

// The latent actions of a triggered script: the native number each wait's
// poll is registered under.
enum ETriggeredScriptLatent : INT
{
	LATENT_ScriptWaitForEvent = 570,
	LATENT_ScriptWaitForPawnMoveTo = 571,
	LATENT_ScriptWaitForPawnRotateToward = 572,
	LATENT_ScriptWaitForTankMoveTo = 573,
	LATENT_ScriptWaitForTankRotateToward = 574,
	LATENT_ScriptWaitForAnimEnd = 579,
	LATENT_ScriptWaitForButtons = 580,
	LATENT_ScriptWaitForAbsoluteTime = 581,
	LATENT_ScriptWaitForUnitMoveTo = 582,
	LATENT_ScriptWaitForInterceptedKeys = 583,
	LATENT_ScriptWaitForVoiceOver = 585,
};

// The scripted-event actor ("TriggeredScript" of "jexScripted"). Level
// designers write its behaviour as state code; the native side gives that
// code its waits (latent natives whose polls run every tick until the
// awaited thing happens), control over the player's action keys and
// buttons, a small cache of actors named by tag, and the per-tick service
// NativeTickTS: checkpoint loads and saves half a second after the script
// asks, the unpause, the player's death and the break-out button.
//
// Every native reads its operands and checks them: a None or wrong-class
// operand makes it return without effect (a latent native then starts no
// wait, a native with a result answers None, false or 0).
class ATriggeredScript : public AActor
{
	DECLARE_CLASS(ATriggeredScript, AActor, UObject)
public:
#define NATIVE_MEMBER_FILE "game/scripts/TriggeredScriptMembers.inc"
#include "core/object/NativeMemberDeclare.inc"
	ATriggeredScript()
	{}

	// The actor's tick; then the scripted moves' follow-up and, offline,
	// the vehicles' pass. 0 when the actor's own tick answered 0.
	UBOOL Tick(INT TickType, FLOAT DeltaSeconds) override;
	// The script's vehicle paths end with it when the level destroys it:
	// their vehicles stop and their records go (they refer to the
	// script's own array).
	void ReleaseResources() override;

	// The cache. FindCachedActor: the first slot whose key is Key (None
	// finds the first free slot), stamped on a hit; None when no slot
	// matches or the slot holds nothing. FindCacheSlot: the first free
	// slot, else the least recently used one (of equal stamps the earlier);
	// -1 when every stamp lies 10 s or more ahead of the level time (the
	// level time went back). CacheActor: stores A under Key in that slot
	// (the key is not searched first), nothing when there is no slot.
	UObject* FindCachedActor(FName Key);
	INT FindCacheSlot();
	void CacheActor(UObject* A, FName Key);
	// The cached unit under Tag (a cached object of another class is a
	// miss), else the level's first unit with that Tag (any unit for
	// None), then cached.
	AUnit* FindUnit(FName Tag);
	// None for None; else the cached object under Tag, else the level's
	// first actor with that Tag, then cached.
	UObject* FindFirstActorWithTag(FName Tag);

	// The per-tick service (NativeTickTS).
	void ServiceTick();

	DECLARE_NATIVE(execNativeTickTS)
	DECLARE_NATIVE(execGetAppSeconds)
	DECLARE_NATIVE(execACTION_SetAlwaysTick)
	DECLARE_NATIVE(execGetCacheActor)
	DECLARE_NATIVE(execAddActorToCache)
	DECLARE_NATIVE(execFindLRUCacheEntry)
	DECLARE_NATIVE(execGetUnit)
	DECLARE_NATIVE(execGetFirstActor)
	DECLARE_NATIVE(execCleanupDestroyedActors)
	DECLARE_NATIVE(execACTION_WaitForEvent)
	DECLARE_NATIVE(execACTION_WaitForVoiceOver)
	DECLARE_NATIVE(execACTION_WaitForAnimEnd)
	DECLARE_NATIVE(execWaitForAbsoluteTime)
	// The player's action keys and buttons (ScriptedInput.cpp).
	DECLARE_NATIVE(execACTION_BlockActionKeys)
	DECLARE_NATIVE(execACTION_UnblockActionKeys)
	DECLARE_NATIVE(execACTION_CheckForInterceptedActionKeys)
	DECLARE_NATIVE(execACTION_ClearInterceptedActionKeys)
	DECLARE_NATIVE(execACTION_WaitForInterceptedActionKeys)
	DECLARE_NATIVE(execACTION_BlockPSPButtons)
	DECLARE_NATIVE(execACTION_UnblockPSPButtons)
	DECLARE_NATIVE(execACTION_WaitForButtons)

	// The moves (ScriptedMoves.cpp).
	DECLARE_NATIVE(execACTION_MoveToward)
	DECLARE_NATIVE(execACTION_WaitForPawnMoveTo)
	DECLARE_NATIVE(execACTION_WaitForPawnRotateToward)
	DECLARE_NATIVE(execACTION_WaitForUnitMoveTo)
	DECLARE_NATIVE(execPawnIsAtDestination)
	DECLARE_NATIVE(execACTION_BlockNavPoints)
	DECLARE_NATIVE(execGetNavigationPoint)
	DECLARE_NATIVE(execGetNavigationPointMatchesTag)
	// The vehicles (ScriptedVehicles.cpp).
	DECLARE_NATIVE(execACTION_WaitForTankMoveTo)
	DECLARE_NATIVE(execACTION_WaitForTankRotateToward)
	DECLARE_NATIVE(execVehicleIsAtDestination)
	DECLARE_NATIVE(execACTION_VehicleFollowPath)

	// The polls, at their fixed native numbers.
	static DWORD PollWaitForEvent(UObject* Context, FFrame& Stack, void* Result);
	static DWORD PollWaitForAnimEnd(UObject* Context, FFrame& Stack, void* Result);
	static DWORD PollWaitForAbsoluteTime(UObject* Context, FFrame& Stack, void* Result);
	static DWORD PollWaitForVoiceOver(UObject* Context, FFrame& Stack, void* Result);
	static DWORD PollWaitForInterceptedKeys(UObject* Context, FFrame& Stack, void* Result);
	static DWORD PollWaitForButtons(UObject* Context, FFrame& Stack, void* Result);
	static DWORD PollWaitForPawnMoveTo(UObject* Context, FFrame& Stack, void* Result);
	static DWORD PollWaitForPawnRotateToward(UObject* Context, FFrame& Stack, void* Result);
	static DWORD PollWaitForUnitMoveTo(UObject* Context, FFrame& Stack, void* Result);
	static DWORD PollWaitForTankMoveTo(UObject* Context, FFrame& Stack, void* Result);
	static DWORD PollWaitForTankRotateToward(UObject* Context, FFrame& Stack, void* Result);

	// The moves' follow-up of the tick, from the last record to the first:
	// a record whose pawn lost its controller, reached its goal or finds
	// no path is removed (the pawn stopped); a pawn asks for its next path
	// node only once it reached the one ahead.
	void FollowScriptedMoves(FLOAT DeltaSeconds);

	// P walks along a path to Goal under the tick (one record per pawn and
	// goal), facing Focus (None: along the way); nothing when P is at Goal
	// already (but its physics is set to walking and its controller's
	// rotation bit set) or no path leads there.
	void MoveToward(APawn* P, AActor* Goal, AActor* Focus);
	// The controller's MoveTo set-up for P toward Target facing Focus;
	// LatentAction (when not 0) starts between the move timer and the
	// destination. The step itself is the caller's.
	void SetUpScriptedMove(APawn* P, const FVector& Target, AActor* Focus, INT LatentAction);
	// A game pawn P claims the navigation point for a scripted move: the
	// old game-pawn claimer lets go, P hears "ClaimNavPoint" and the
	// loser's AI controller "CoverPointStolen". Nothing for another point
	// or pawn.
	void ClaimForScriptedMove(APawn* P, UActorLite* Point);
	// The first navigation point (actor or light record) of the level's
	// list whose Tag is NavTag (None finds the first untagged one).
	UActorLite* FindNavPointMatchingTag(FName NavTag) const;
	// Blocks every navigation point tagged NavTag, one record each in the
	// level info's BlockedNavPoints (also when blocked before).
	void BlockNavPoints(FName NavTag);
	// The rotate wait goes on: the desired yaw lies 2000 units or more from
	// the yaw on both sides.
	static bool StillTurning(const APawn* P);
	// U's living members on their way: those whose mind's navigation
	// controller manoeuvres, and those a triggered script moves on a
	// scripted path (its move is their manoeuvre).
	static INT CountManoeuvringMembers(AUnit* U);

	// The vehicles (offline; online nothing happens and no vehicle is at
	// its destination). FollowVehiclePath starts Vehicle on the path of
	// Tags (the script's array), or reuses its finished record; a second
	// call while it runs is ignored; bad calls and missing nodes are
	// logged. DriveVehiclePaths is the tick's pass, from the last record
	// to the first. FinishOwnVehiclePaths removes this script's records.
	void FollowVehiclePath(APawn* Vehicle, TArray<FName>* Tags);
	void DriveVehiclePaths();
	void FinishOwnVehiclePaths();
	bool VehicleIsAtDestination(APawn* Vehicle);
	// Steers V toward its controller's focal point over the ground:
	// false (steering 0) once it faces it within about 2.6 degrees.
	static bool TurnTankTowardFocus(AjexVehicle* V);
};
