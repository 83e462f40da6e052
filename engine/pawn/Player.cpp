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

namespace
{
	bool Holds(const TArray<AActor*>& Held, AActor* Actor) { return Actor && Held.FindItem(Actor) != INDEX_NONE; }

	// A controller whose player left goes, and with it what it held in its
	// level: its pawn, its replication info and every actor that it or one
	// of those owns, however deep. The controller goes first, so that its
	// own "Destroyed" still finds its pawn; what that already took is
	// passed over.
	void DestroyWithHoldings(ULevel* Level, APlayerController* Controller)
	{
		TArray<AActor*> Held;
		Held.AddItem(Controller);
		APawn* Pawn = Controller->Pawn;
		if (Pawn && (!Pawn->Controller || Pawn->Controller == Controller))
			Held.AddItem(Pawn);
		if (AActor* Info = Cast<AActor>(Controller->PlayerReplicationInfo))
			if (!Holds(Held, Info))
				Held.AddItem(Info);
		for (bool Grew = true; Grew;)
		{
			Grew = false;
			for (AActor* Actor : Level->Actors)
				if (Actor && !Actor->IsPendingDelete() && Holds(Held, Actor->Owner) && !Holds(Held, Actor))
				{
					Held.AddItem(Actor);
					Grew = true;
				}
		}
		for (AActor* Actor : Held)
			if (!Actor->IsPendingDelete())
				Level->DestroyActor(Actor, 1);
	}
}

void UPlayer::Destroy()
{
	if (EngineRunning && Actor)
	{
		APlayerController* Controller = Actor;
		Controller->Player = nullptr;
		const bool Keep = Controller->PlayerMode == KeepControllerModeA || Controller->PlayerMode == KeepControllerModeB;
		if (!Keep && Controller->OwningLevel)
			DestroyWithHoldings(Controller->OwningLevel, Controller);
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
