#include "engine/actor/GameInfoLink.h"
#include "core/object/Class.h"
#include "engine/actor/GameInfos.h"
#include "core/script/Script.h"

AActor* FGameInfoLink::Login(AGameInfo* Game, const FString& Portal, const FString& Options, FString& Error)
{
	struct
	{
		FString Portal;
		FString Options;
		FString Error;
		AActor* ReturnValue;
	} Parms = {Portal, Options, FString(), nullptr};
	// The event runs only when the script declares it with no more
	// parameter data than is filled here.
	if (!Game || !CallEventWith(Game, FName("Login"), &Parms, sizeof(Parms)))
		return nullptr;
	Error = Parms.Error;
	return Parms.ReturnValue;
}

void FGameInfoLink::PreLogin(AGameInfo* Game, const FString& Options, const FString& Address, FString& Error, FString& FailCode)
{
	struct
	{
		FString Options;
		FString Address;
		FString Error;
		FString FailCode;
	} Parms = {Options, Address, FString(), FString()};
	if (!Game || !CallEventWith(Game, FName("PreLogin"), &Parms, sizeof(Parms)))
		return;
	Error = Parms.Error;
	FailCode = Parms.FailCode;
}

void FGameInfoLink::PostLogin(AGameInfo* Game, AActor* Controller)
{
	struct
	{
		AActor* NewPlayer;
	} Parms = {Controller};
	if (Game)
		CallEventWith(Game, FName("PostLogin"), &Parms, sizeof(Parms));
}

void FGameInfoLink::AcceptInventory(AGameInfo* Game, AActor* Pawn, bool bNewActors)
{
	struct
	{
		AActor* PlayerPawn;
		UBOOL bNewActors;
	} Parms = {Pawn, bNewActors ? 1u : 0u};
	if (Game)
		CallEventWith(Game, FName("AcceptInventory"), &Parms, sizeof(Parms));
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
