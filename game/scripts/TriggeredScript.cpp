/*
 * Runs a scripted-event actor's per-frame work and answers its script's actor lookups by tag
 * through a small fixed cache. The natives are thin: they take their operands off the script
 * stream in declared order, close the parameter list and then do the work, mostly through a plain
 * method. A lookup tries the cache, then walks the level's actor list and stores what it finds
 * there. Tick carries the scripted moves and vehicle paths, while ServiceTick, reached from script
 * through NativeTickTS, watches the player and serves the timed load, save and unpause requests.
 */
#include "game/scripts/TriggeredScript.h"
#include "core/base/PlatformTime.h"
#include "core/object/NativeMembers.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "game/rules/JexPlayerController.h"
#include "game/scripts/ScriptedPackage.h"
#include "game/squads/Unit.h"

IMPLEMENT_CLASS(ATriggeredScript, "jexScripted", "TriggeredScript", 0)

#define NATIVE_MEMBER_CLASS ATriggeredScript
#define NATIVE_MEMBER_NAME "TriggeredScript"
#define NATIVE_MEMBER_FILE "game/scripts/TriggeredScriptMembers.inc"
#include "core/object/NativeMemberRows.inc"

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// Answers 0 without a level, so cache stamps can still be written and compared.
	FLOAT LevelTime(const AActor* A) { return A->Level ? A->Level->TimeSeconds : 0.f; }

	// The first value of the seconds clock GetAppSeconds was asked for, one
	// per program.
	bool AppSecondsStarted = false;
	FLOAT AppSecondsStart = 0.f;
}

UBOOL ATriggeredScript::Tick(INT TickType, FLOAT DeltaSeconds)
{
	// A base tick that answers 0 ends the frame here: neither moves nor vehicle paths are followed
	// up.
	if (!AActor::Tick(TickType, DeltaSeconds))
		return 0;
	FollowScriptedMoves(DeltaSeconds);
	DriveVehiclePaths();
	return 1;
}

void ATriggeredScript::ReleaseResources()
{
	FinishOwnVehiclePaths();
	AActor::ReleaseResources();
}

UObject* ATriggeredScript::FindCachedActor(FName Key)
{
	for (FActorCacheEntry& Slot : ActorCache)
	{
		// Keys need not be unique, because CacheActor stores without searching first. The first
		// match in slot order decides, even when it holds nothing: later slots with the same key
		// are not tried.
		if (Slot.CacheKey != Key)
			continue;
		if (Slot.CachedActor)
		{
			Slot.LastUsed = LevelTime(this);
			return Slot.CachedActor;
		}
		if (Slot.CachedActors.Num == 0)
			return nullptr;
		// The slot is stamped because its list is not empty, although the first element itself may
		// be None.
		Slot.LastUsed = LevelTime(this);
		return Slot.CachedActors[0];
	}
	return nullptr;
}

INT ATriggeredScript::FindCacheSlot()
{
	INT Chosen = -1;
	// The bound tolerates stamps slightly in the future. At level time 100 it is 110: a slot
	// stamped 105 can still be chosen, one stamped 110 or later cannot.
	FLOAT Oldest = LevelTime(this) + 10.f;
	for (INT i = 0; i < ActorCacheSlots; i++)
	{
		// A free slot wins at once, even over an older used slot already noted in Chosen.
		if (ActorCache[i].CacheKey == NAME_None)
			return i;
		if (ActorCache[i].LastUsed < Oldest)
		{
			Oldest = ActorCache[i].LastUsed;
			Chosen = i;
		}
	}
	return Chosen;
}

void ATriggeredScript::CacheActor(UObject* A, FName Key)
{
	// A level time put back (a checkpoint load) can leave every stamp too
	// far ahead: nothing is stored then.
	const INT Index = FindCacheSlot();
	if (Index < 0)
		return;
	FActorCacheEntry& Slot = ActorCache[Index];
	// A key of None stores the actor but leaves the slot counted as free, so the next store that
	// reaches it overwrites it.
	Slot.CacheKey = Key;
	// The previous entry's list must go, or its first element would answer for the new key
	// whenever A is None.
	Slot.CachedActors.Empty();
	Slot.CachedActor = A;
	Slot.LastUsed = LevelTime(this);
}

AUnit* ATriggeredScript::FindUnit(FName Tag)
{
	UObject* Cached = FindCachedActor(Tag);
	if (Cached && Cached->IsA(AUnit::GetClassObject()))
		return (AUnit*)Cached;
	if (!OwningLevel)
		return nullptr;
	for (INT i = 0; i < OwningLevel->Actors.Num; i++)
	{
		AActor* A = OwningLevel->Actors[i];
		// With a Tag of None the first unit of the list matches whatever its own tag is, and it is
		// then cached under None.
		if (A && A->IsA(AUnit::GetClassObject()) && (Tag == NAME_None || A->Tag == Tag))
		{
			CacheActor(A, Tag);
			return (AUnit*)A;
		}
	}
	return nullptr;
}

UObject* ATriggeredScript::FindFirstActorWithTag(FName Tag)
{
	// Without this test None would match a free cache slot, or the first actor that has no tag.
	if (Tag == NAME_None)
		return nullptr;
	if (UObject* Cached = FindCachedActor(Tag))
		return Cached;
	if (!OwningLevel)
		return nullptr;
	for (INT i = 0; i < OwningLevel->Actors.Num; i++)
	{
		AActor* A = OwningLevel->Actors[i];
		if (A && A->Tag == Tag)
		{
			CacheActor(A, Tag);
			return A;
		}
	}
	return nullptr;
}

namespace
{
	// Calls a script function of the script without parameters or with a
	// zeroed block of two words; a class without it gets no call.
	void CallScriptNamed(ATriggeredScript* Script, FName Name)
	{
		if (UFunction* F = Script->FindScriptFunction(Name))
		{
			DWORD Parms[2] = {0, 0};
			Script->CallEvent(F, Parms);
		}
	}

	void SendConsoleCommand(ATriggeredScript* Script, const TCHAR* Command)
	{
		struct
		{
			FString Command;
		} Parms;
		// The block stands for the script function's parameters, a single string, and has to live
		// until the call returns.
		Parms.Command = Command;
		if (UFunction* F = Script->FindScriptFunction(SCRIPTED_ACTION_ConsoleCommand))
			Script->CallEvent(F, &Parms);
	}

	bool AnySelectedButtonHeld(const ATriggeredScript* Script, const APlayerController* PC)
	{
		// Bit ButtonMask0 << n selects button n, so n = 3 tests the third bit above ButtonMask0.
		// The bound is the array's size in bytes, which equals its entry count only while an entry
		// is one byte.
		for (INT n = 0; n < (INT)sizeof(PC->ButtonHeld); n++)
			if ((Script->ScriptFlags & (ATriggeredScript::ButtonMask0 << n)) && PC->ButtonHeld[n])
				return true;
		return false;
	}
}

void ATriggeredScript::ServiceTick()
{
	RegisterJexScriptedNames();
	if (!Level)
		return;
	// Stand-alone play is the game's network play (the offline build's
	// level serves, but its game plays alone), not the level's net mode.
	if ((Level->LevelFlags & ALevelInfo::bPlayerDead) && Level->NetPlayMode == ALevelInfo::NM_Standalone)
	{
		// Death goes before everything else: on such a tick no break is looked for and no pending
		// load, save or unpause is served.
		GotoState(FName("PlayerIsDead", FNAME_Add));
		return;
	}
	AActor* Local = Level->GetLocalPlayerController();
	// The break: the player controller's bytes, so nothing without one.
	const FName PlayerBreak = ScriptFlags & bWatchPlayerBreak ? FName("PlayerBreak", FNAME_Add) : FName();
	// The state test keeps a button that stays down from entering the break state again on every
	// tick.
	if ((ScriptFlags & bWatchPlayerBreak) && !IsInState(PlayerBreak) && Local && Local->IsA(APlayerController::GetClassObject()))
	{
		const APlayerController* PC = (APlayerController*)Local;
		const bool bBreak = PC->IsA(AjexPlayerController::GetClassObject()) && ((const AjexPlayerController*)PC)->bBreakRequested;
		if (AnySelectedButtonHeld(this, PC) || bBreak)
			GotoState(PlayerBreak);
	}
	const FLOAT Now = Level->TimeSeconds;
	// A stamp of 0 or less means no request. One made at 12.0 is not served at exactly 12.5 but on
	// the first tick after it. The stamp is not cleared here, so the call is repeated for as long
	// as the stamp stands.
	if (LoadRequestTime > 0.f && Now - LoadRequestTime > 0.5f)
	{
		if (Local)
			SendConsoleCommand(this, "abspause true");
		CallScriptNamed(this, SCRIPTED_ACTION_Load_KVO2);
	}
	if (SaveRequestTime > 0.f && Now - SaveRequestTime > 0.5f)
	{
		if (Local)
			SendConsoleCommand(this, "abspause true");
		CallScriptNamed(this, SCRIPTED_ACTION_Save_KVO);
	}
	if (UnpauseRequestTime > 0.f && Now - UnpauseRequestTime >= 0.5f)
	{
		// Cleared before the command is sent, so one request gives one unpause. Unlike the load
		// and save, this one is due at exactly half a second.
		UnpauseRequestTime = -1.f;
		if (Local)
			SendConsoleCommand(this, "abspause false");
	}
}

// The float operand is read only to move the stream past it; ServiceTick goes by the level time
// instead.
DWORD ATriggeredScript::execNativeTickTS(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	(void)Stack.ReadFloatParm();
	P_FINISH;
	((ATriggeredScript*)Context)->ServiceTick();
	return NR_NoValue;
}

DWORD ATriggeredScript::execGetAppSeconds(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	RegisterJexScriptedNames();
	P_FINISH;
	const FLOAT Now = GetSeconds();
	// The first call in the program sets the zero point and answers 0; later calls, from whichever
	// script, measure from that moment.
	if (!AppSecondsStarted)
	{
		AppSecondsStarted = true;
		AppSecondsStart = Now;
	}
	return PutFloat(Result, Now - AppSecondsStart);
}

DWORD ATriggeredScript::execACTION_SetAlwaysTick(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	const UBOOL bOn = Stack.ReadBoolParm();
	P_FINISH;
	ATriggeredScript* Self = (ATriggeredScript*)Context;
	if (bOn)
		Self->ActorFlags3 |= bAlwaysTick;
	else
		Self->ActorFlags3 &= ~bAlwaysTick;
	return NR_NoValue;
}

DWORD ATriggeredScript::execGetCacheActor(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexScriptedNames();
	const FName Key = Stack.ReadNameParm();
	P_FINISH;
	return PutObject(Result, ((ATriggeredScript*)Context)->FindCachedActor(Key));
}

DWORD ATriggeredScript::execAddActorToCache(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	RegisterJexScriptedNames();
	UObject* A = Stack.ReadObjectParm();
	const FName Key = Stack.ReadNameParm();
	P_FINISH;
	((ATriggeredScript*)Context)->CacheActor(A, Key);
	return NR_NoValue;
}

// The integer operand is consumed but has no influence. The answer is a slot index, or -1 when no
// slot can be used.
DWORD ATriggeredScript::execFindLRUCacheEntry(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexScriptedNames();
	(void)Stack.ReadIntParm();
	P_FINISH;
	return PutInt(Result, ((ATriggeredScript*)Context)->FindCacheSlot());
}

DWORD ATriggeredScript::execGetUnit(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexScriptedNames();
	const FName Tag = Stack.ReadNameParm();
	P_FINISH;
	return PutObject(Result, ((ATriggeredScript*)Context)->FindUnit(Tag));
}

DWORD ATriggeredScript::execGetFirstActor(UObject* Context, FFrame& Stack, void* Result)
{
	RegisterJexScriptedNames();
	const FName Tag = Stack.ReadNameParm();
	P_FINISH;
	return PutObject(Result, ((ATriggeredScript*)Context)->FindFirstActorWithTag(Tag));
}

DWORD ATriggeredScript::execCleanupDestroyedActors(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	// The level's cleanup goes first, so that what it lets go of can be collected in the same
	// call. Without a level the collection still runs.
	if (ULevel* L = ((ATriggeredScript*)Context)->OwningLevel)
		L->CleanupDestroyed(1);
	UObject::CollectGarbage(OBJECT_KeepFlag);
	return NR_NoValue;
}
