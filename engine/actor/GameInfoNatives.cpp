// The small natives of the game rules, the level info and the trigger:
// spectating, server travel, the network number, kill messages, the
// level's address, the entry-level test, detail changes and the trigger's
// relevance.
#include "core/base/CoreGlobals.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Triggers.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"

// A native calls this once its last parameter is read and before it acts, so the script stream
// stands past the whole call even when the native then finds nothing to do.
#define P_FINISH Stack.SkipEndOfParms()

// With killer "Ann" and victim "Bob", "%o fell to %k" first becomes "%o fell to Ann" and then "Bob
// fell to Ann".
FString AGameInfo::ParseKillMessage(const FString& KillerName, const FString& VictimName, const FString& KillMessage)
{
	FString Message = KillMessage;
	const INT Killer = Message.InStr("%k");
	// A message without the mark gives a negative position and stays as it is. The 2 steps over
	// the mark's two characters.
	if (Killer >= 0)
		Message = Message.Mid(0, Killer) + KillerName + Message.Mid(Killer + 2);
	// Searched in the new text, since putting in the killer's name may have moved the victim's
	// mark.
	const INT Victim = Message.InStr("%o");
	if (Victim >= 0)
		Message = Message.Mid(0, Victim) + VictimName + Message.Mid(Victim + 2);
	return Message;
}

// The parameters must be read in the order the script passes them: viewer, flag, target. An object
// that is not an actor reaches CanSpectate as null.
DWORD AGameInfo::execCanSpectate(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Viewer = Cast<AActor>(Stack.ReadObjectParm());
	const UBOOL bOnlySpectator = Stack.ReadBoolParm();
	AActor* ViewTarget = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	// The call is virtual, so a game mode's own CanSpectate answers the script too.
	return PutBool(Result, ((AGameInfo*)Context)->CanSpectate(Viewer, bOnlySpectator, ViewTarget) != 0);
}

// Tells the net driver of the coming travel when there is one. The script gets true either way, so
// an offline game is not held back.
DWORD AGameInfo::execPreServerTravel(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	ULevel* Level = ((AGameInfo*)Context)->OwningLevel;
	if (!IsOfflineBuild() && Level && Level->NetDriver)
		NetDriverLink->PreTravel(Level->NetDriver);
	return PutBool(Result, true);
}

// Number stays empty in an offline build, without a level or without a net driver, and the script
// then receives an empty string.
DWORD AGameInfo::execGetNetworkNumber(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	FString Number;
	ULevel* Level = ((AGameInfo*)Context)->OwningLevel;
	if (!IsOfflineBuild() && Level && Level->NetDriver)
		NetDriverLink->GetNetworkNumber(Level->NetDriver, Number);
	SetStringResult(Result, *Number);
	return NR_Written;
}

DWORD AGameInfo::execParseKillMessage(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	FString KillerName, VictimName, KillMessage;
	ReadStringParm(Stack, KillerName);
	ReadStringParm(Stack, VictimName);
	ReadStringParm(Stack, KillMessage);
	P_FINISH;
	SetStringResult(Result, *ParseKillMessage(KillerName, VictimName, KillMessage));
	return NR_Written;
}

// A level whose engine gives no game levels is not an entry level.
UBOOL ALevelInfo::IsEntry()
{
	if (!OwningLevel || !OwningLevel->Engine)
		return 0;
	ULevel* Current = nullptr;
	ULevel* Entry = nullptr;
	if (!GameEngineLink->GetGameLevels(OwningLevel->Engine, Current, Entry))
		return 0;
	// A missing entry level is tested first, so the answer is then 1 whatever Current is.
	return !Entry || Current == Entry;
}

DWORD ALevelInfo::execGetAddressURL(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	ULevel* Level = ((ALevelInfo*)Context)->OwningLevel;
	// Host "alpha" with port 7000 gives "alpha:7000". Without a level the address is empty, with
	// no colon.
	const FString Address = Level ? FString::Printf("%s:%i", *Level->URL.Host, Level->URL.Port) : FString();
	SetStringResult(Result, *Address);
	return NR_Written;
}

DWORD ALevelInfo::execGetLocalURL(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	ULevel* Level = ((ALevelInfo*)Context)->OwningLevel;
	// The text of ToString is a temporary that lives to the end of this statement, so its
	// characters must be handed over within the same call and not kept in a pointer.
	SetStringResult(Result, Level ? *Level->URL.ToString(0) : "");
	return NR_Written;
}

DWORD ALevelInfo::execIsEntry(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	return PutBool(Result, ((ALevelInfo*)Context)->IsEntry() != 0);
}

DWORD ALevelInfo::execDetailChange(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	// The byte is read even when there is no level to change, because the stream has to move past
	// it.
	const BYTE NewDetailMode = Stack.ReadByteParm();
	P_FINISH;
	if (ULevel* Level = ((ALevelInfo*)Context)->OwningLevel)
		Level->DetailChange(NewDetailMode);
	return NR_NoValue;
}

// Hands the script's question to the trigger's own IsRelevant, with null for anything that is not
// an actor.
DWORD ATrigger::execIsRelevantVol(UObject* Context, FFrame& Stack, void* Result)
{
	AActor* Other = Cast<AActor>(Stack.ReadObjectParm());
	P_FINISH;
	return PutBool(Result, ((ATrigger*)Context)->IsRelevant(Other) != 0);
}

namespace
{
	// Ties each native's lookup name to its function. The row of nulls closes the table, so new
	// rows go above it.
	FNativeRow GameInfoNatives[] = {
		{"intAGameInfoexecCanSpectate", &AGameInfo::execCanSpectate, nullptr},
		{"intAGameInfoexecPreServerTravel", &AGameInfo::execPreServerTravel, nullptr},
		{"intAGameInfoexecGetNetworkNumber", &AGameInfo::execGetNetworkNumber, nullptr},
		{"intAGameInfoexecParseKillMessage", &AGameInfo::execParseKillMessage, nullptr},
		{"intALevelInfoexecGetAddressURL", &ALevelInfo::execGetAddressURL, nullptr},
		{"intALevelInfoexecGetLocalURL", &ALevelInfo::execGetLocalURL, nullptr},
		{"intALevelInfoexecIsEntry", &ALevelInfo::execIsEntry, nullptr},
		{"intALevelInfoexecDetailChange", &ALevelInfo::execDetailChange, nullptr},
		{"intATriggerexecIsRelevantVol", &ATrigger::execIsRelevantVol, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindGameInfoNative(const TCHAR* Name)
{
	return FindNativeRow(GameInfoNatives, Name);
}
