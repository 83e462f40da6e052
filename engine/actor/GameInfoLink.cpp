#include "engine/actor/GameInfoLink.h"
#include "core/object/Class.h"
#include "engine/actor/GameInfos.h"

namespace
{
	// The game info's event by that name, when the script declares it with
	// no more parameter data than native code fills.
	UFunction* GameEvent(AGameInfo* Game, const TCHAR* Name, INT Size)
	{
		if (!Game)
			return nullptr;
		UFunction* Event = Game->FindScriptFunction(FName(Name));
		return Event && Event->ParamsSize <= Size ? Event : nullptr;
	}
}

AActor* FGameInfoLink::Login(AGameInfo* Game, const FString& Portal, const FString& Options, FString& Error)
{
	struct
	{
		FString Portal;
		FString Options;
		FString Error;
		AActor* ReturnValue;
	} Parms = {Portal, Options, FString(), nullptr};
	UFunction* Event = GameEvent(Game, "Login", sizeof(Parms));
	if (!Event)
		return nullptr;
	Game->CallEvent(Event, &Parms);
	Error = Parms.Error;
	return Parms.ReturnValue;
}

void FGameInfoLink::PostLogin(AGameInfo* Game, AActor* Controller)
{
	struct
	{
		AActor* NewPlayer;
	} Parms = {Controller};
	if (UFunction* Event = GameEvent(Game, "PostLogin", sizeof(Parms)))
		Game->CallEvent(Event, &Parms);
}

void FGameInfoLink::AcceptInventory(AGameInfo* Game, AActor* Pawn, bool bNewActors)
{
	struct
	{
		AActor* PlayerPawn;
		UBOOL bNewActors;
	} Parms = {Pawn, bNewActors ? 1u : 0u};
	if (UFunction* Event = GameEvent(Game, "AcceptInventory", sizeof(Parms)))
		Game->CallEvent(Event, &Parms);
}

namespace
{
	FGameInfoLink ScriptGameRules;
}

// Kept out of the memory image: it points at code (through the object's
// virtual table).
FGameInfoLink* GameInfoLink = &ScriptGameRules;

void SetGameInfoLink(FGameInfoLink* Link)
{
	GameInfoLink = Link ? Link : &ScriptGameRules;
}
