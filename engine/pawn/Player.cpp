// The player object: its seat's controller, its end, and the chain a
// console command walks.
#include "engine/pawn/Player.h"
#include "core/base/CoreGlobals.h"
#include "core/base/FatalError.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"

IMPLEMENT_CLASS(UPlayer, "Engine", "Player", CF_Abstract | CF_Config | CF_Transient)

#define NATIVE_MEMBER_CLASS UPlayer
#define NATIVE_MEMBER_NAME "Player"
#define NATIVE_MEMBER_FILE "engine/pawn/PlayerMembers.inc"
#include "core/object/NativeMemberRows.inc"

UPlayer::~UPlayer()
{
	if (Index != INDEX_NONE && ObjectSystemInitialized && !CriticalError)
		DestroyOnce(this);
	OwnedObjects.Empty();
}

void UPlayer::Serialize(FArchive& Ar)
{
	UObject::Serialize(Ar);
}

void UPlayer::Destroy()
{
	if (EngineRunning && Actor)
	{
		APlayerController* Controller = Actor;
		Controller->Player = nullptr;
		const bool Keep = Controller->PlayerMode == KeepControllerModeA || Controller->PlayerMode == KeepControllerModeB;
		if (!Keep && Controller->OwningLevel)
			Controller->OwningLevel->DestroyActor(Controller, 1);
		Actor = nullptr;
	}
	UObject::Destroy();
}

namespace
{
	// A script object's exec function, run for the player with its pawn.
	bool ScriptTakes(UObject* Handler, const TCHAR* Cmd, FOutputDevice& Ar, APawn* Executor)
	{
		return Handler && Handler->ExecScriptCommand(Cmd, Ar, Executor);
	}
}

UBOOL UPlayer::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	APlayerController* A = Actor;
	if (!A)
		return 0;
	APawn* P = A->Pawn;
	if (A->OwningLevel && A->OwningLevel->Exec(Cmd, Ar))
		return 1;
	if (A->Level && ScriptTakes(A->Level->Game, Cmd, Ar, P))
		return 1;
	if (ScriptTakes(A->FirstCompanion, Cmd, Ar, P) || ScriptTakes(A->SecondCompanion, Cmd, Ar, P))
		return 1;
	if (ScriptTakes(A, Cmd, Ar, P) || ScriptTakes(A->PlayerInput, Cmd, Ar, P))
		return 1;
	if (P && (ScriptTakes(P, Cmd, Ar, P) || ScriptTakes(P->Weapon, Cmd, Ar, P) || ScriptTakes(P->SelectedItem, Cmd, Ar, P)))
		return 1;
	if (A->OwningLevel && A->OwningLevel->Engine && GameEngineLink->Exec(Cmd, Ar))
		return 1;
	if (ScriptTakes(A->ThirdCompanion, Cmd, Ar, P))
		return 1;
	return 0;
}
