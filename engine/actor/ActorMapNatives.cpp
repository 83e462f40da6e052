#include "core/config/URL.h"
#include "core/script/NativeOperands.h"
#include "engine/actor/Actor.h"
#include "engine/actor/ActorNativeFinders.h"
#include "engine/game_engine/GameEngineLink.h"
#include "engine/level/Level.h"

// The actor's natives about the game's environment. Only the map of the
// last travel has an answer on the console: it lists no other maps, skins,
// class descriptions or download cache entries, so those natives read
// their operands and answer nothing, leaving their out variables alone.

#define P_FINISH Stack.SkipEndOfParms()

namespace
{
	// Steps over an out operand without writing to its variable.
	void SkipOutParm(FFrame& Stack) { Stack.ReadVariableParm(); }

	DWORD PutEmptyString(void* Result)
	{
		SetStringResult(Result, FString::EmptyText);
		return NR_Written;
	}
}

DWORD AActor::execGetMapName(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	FStringParm Prefix, MapName;
	ReadStringParm(Stack, Prefix);
	ReadStringParm(Stack, MapName);
	Stack.ReadIntParm();
	P_FINISH;
	return PutEmptyString(Result);
}

DWORD AActor::execGetNextSkin(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	FStringParm Prefix, CurrentSkin;
	ReadStringParm(Stack, Prefix);
	ReadStringParm(Stack, CurrentSkin);
	Stack.ReadIntParm();
	SkipOutParm(Stack);
	SkipOutParm(Stack);
	P_FINISH;
	return NR_NoValue;
}

// The map text of the URL the game engine loaded last. The text belongs to
// that URL: the caller copies it at once, as it does every text result.
DWORD AActor::execGetURLMap(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Result;
	P_FINISH;
	AActor* Self = (AActor*)Context;
	ScriptResultText = FString::EmptyText;
	if (Self->OwningLevel && Self->OwningLevel->Engine)
		if (FURL* URL = GameEngineLink->GetCurrentURL(); URL && URL->Map.Len() > 0)
			ScriptResultText = *URL->Map;
	return NR_Text;
}

DWORD AActor::execGetNextInt(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	FStringParm ClassName;
	ReadStringParm(Stack, ClassName);
	Stack.ReadIntParm();
	P_FINISH;
	return PutEmptyString(Result);
}

DWORD AActor::execGetNextIntDesc(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	(void)Result;
	FStringParm ClassName;
	ReadStringParm(Stack, ClassName);
	Stack.ReadIntParm();
	SkipOutParm(Stack);
	SkipOutParm(Stack);
	P_FINISH;
	return NR_NoValue;
}

DWORD AActor::execGetCacheEntry(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	Stack.ReadIntParm();
	SkipOutParm(Stack);
	SkipOutParm(Stack);
	P_FINISH;
	return PutInt(Result, 0);
}

DWORD AActor::execMoveCacheEntry(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	FStringParm From, To;
	ReadStringParm(Stack, From);
	ReadStringParm(Stack, To);
	P_FINISH;
	return PutInt(Result, 0);
}

namespace
{
	FNativeRow MapNatives[] = {
		{"intAActorexecGetMapName", &AActor::execGetMapName, nullptr},
		{"intAActorexecGetNextSkin", &AActor::execGetNextSkin, nullptr},
		{"intAActorexecGetURLMap", &AActor::execGetURLMap, nullptr},
		{"intAActorexecGetNextInt", &AActor::execGetNextInt, nullptr},
		{"intAActorexecGetNextIntDesc", &AActor::execGetNextIntDesc, nullptr},
		{"intAActorexecGetCacheEntry", &AActor::execGetCacheEntry, nullptr},
		{"intAActorexecMoveCacheEntry", &AActor::execMoveCacheEntry, nullptr},
		{nullptr, nullptr, nullptr},
	};
}

FNativeRow* FindActorMapNative(const TCHAR* Name)
{
	return FindNativeRow(MapNatives, Name);
}
