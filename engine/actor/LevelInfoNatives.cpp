// The level info's queries and script natives: the local player, the
// map's localised texts and the network and multiplayer state.
#include "core/base/CoreGlobals.h"
#include "core/config/Localize.h"
#include "core/script/NativeOperands.h"
#include "core/script/Script.h"
#include "engine/actor/GameInfos.h"
#include "engine/actor/InfoActors.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/level/Level.h"
#include "engine/pawn/PawnLink.h"
#include "platform/ImageSection.h"

// Set by the network connection tick when a connection times out.
ENGINE_IMAGE_DATA BYTE GNetTimedOut = 0;
ENGINE_IMAGE_DATA BYTE GServerConnectionLost = 0;
ENGINE_IMAGE_DATA BYTE GClientConnectionLost = 0;
// Nothing in the system sets it: it stays 0.
ENGINE_IMAGE_DATA INT GMultiplayerMode = 0;

#define P_FINISH Stack.SkipEndOfParms()

AActor* ALevelInfo::GetLocalPlayerController()
{
	// A remembered controller that has been destroyed is looked for again.
	if (LocalPlayerController && !LocalPlayerController->IsPendingDelete())
		return LocalPlayerController;
	LocalPlayerController = nullptr;
	if (!OwningLevel)
		return nullptr;
	TArray<AActor*>& Actors = OwningLevel->Actors;
	for (INT i = 0; i < Actors.Num; i++)
	{
		AActor* A = Actors[i];
		if (A && !HasBits(A->ActorFlags2, bDeleted) && HasBits(A->ActorFlags3, bIsPlayerController) &&
			ClientLink->IsViewport(PawnLink->GetPlayer(A)))
			return LocalPlayerController = A;
	}
	return nullptr;
}

FString ALevelInfo::S_Localize(const TCHAR* Key, const TCHAR* Package, const TCHAR* Section)
{
	if (!Section || !*Section)
		Section = "LocalizedStrings";
	FString Own;
	if (!Package || !*Package)
	{
		if (LocalizationOverride.Len())
			Own = LocalizationOverride;
		else
		{
			// The name in capitals, with the "S_" prefix unless the game
			// info says otherwise.
			AGameInfo* GameInfo = Cast<AGameInfo>(Game);
			const bool Unprefixed = GameInfo && (GameInfo->GameInfoFlags & AGameInfo::bUnprefixedLocalization);
			const INT Prefix = Unprefixed ? 0 : 2;
			Own = Unprefixed ? "" : "S_";
			Own += LocalizationName;
			for (TCHAR* C = Own.Data ? Own.Data + Prefix : nullptr; C && *C; C++)
				if (*C >= 'a' && *C <= 'z')
					*C = (TCHAR)(*C - 'a' + 'A');
		}
		Package = *Own;
	}
	return FString(::Localize(Section, Key, Package, nullptr, 0));
}

DWORD ALevelInfo::execGetLocalPlayerController(UObject* Context, FFrame& Stack, void* Result)
{
	P_FINISH;
	return PutObject(Result, ((ALevelInfo*)Context)->GetLocalPlayerController());
}

DWORD ALevelInfo::execS_Localize(UObject* Context, FFrame& Stack, void* Result)
{
	FStringParm Key, Package, Section;
	ReadStringParm(Stack, Key);
	ReadStringParm(Stack, Package);
	ReadStringParm(Stack, Section);
	P_FINISH;
	const FString Text = ((ALevelInfo*)Context)->S_Localize(*Key, *Package, *Section);
	SetStringResult(Result, *Text);
	return NR_Written;
}

DWORD ALevelInfo::execIfTimeOut(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	P_FINISH;
	return PutBool(Result, !IsOfflineBuild() && GNetTimedOut != 0);
}

DWORD ALevelInfo::execGetMultiplayerMode(UObject* Context, FFrame& Stack, void* Result)
{
	(void)Context;
	P_FINISH;
	return PutInt(Result, GMultiplayerMode);
}

DWORD ALevelInfo::execResetLevelInNative(UObject* Context, FFrame& Stack, void* Result)
{
	// The level reset has no native side.
	(void)Context;
	(void)Result;
	P_FINISH;
	return NR_NoValue;
}
