#include "engine/game_engine/GameEngine.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "core/containers/CString.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "platform/ImageSection.h"

IMPLEMENT_CLASS_FULL(UGameEngine, "Engine", "GameEngine", CF_Config | CF_Transient, "System", &UEngine::StaticConstructor)

ENGINE_IMAGE_DATA INT MapLoadPhase = 0;
ENGINE_IMAGE_DATA INT LevelLoadingFlag = 0;
ENGINE_IMAGE_DATA UObject* HudEffectTextures[2] = {};

UGameEngine::UGameEngine() : LastTravelURL("")
{
	SetGameEngineLink(this);
}

UGameEngine::~UGameEngine()
{
	if (GameEngineLink == this)
		SetGameEngineLink(nullptr);
}

void UGameEngine::Destroy()
{
	if (PendingLevel)
		CancelPending();
	CurrentLevel = nullptr;
	if (SavedGameStore)
	{
		EngineDelete(SavedGameStore);
		SavedGameStore = nullptr;
	}
	// The menu manager and the mission list go with the front end's and the
	// game rules' own objects.
	if (GameEngineLink == this)
		SetGameEngineLink(nullptr);
	UEngine::Destroy();
}

void UGameEngine::Serialize(FArchive& Ar)
{
	UEngine::Serialize(Ar);
	Ar.SerializeObjectRef(*(UObject**)&CurrentLevel);
	Ar.SerializeObjectRef(*(UObject**)&EntryLevel);
	Ar.SerializeObjectRef(*(UObject**)&PendingLevel);
}

void UGameEngine::Tick(FLOAT DeltaSeconds)
{
	// The per-frame work (menus, sound, level ticks, travel, drawing,
	// checkpoints) comes with its own work.
	(void)DeltaSeconds;
}

UBOOL UGameEngine::Exec(const TCHAR* Cmd, FOutputDevice& Ar)
{
	// The game engine's own console commands come with their own work; the
	// level and the engine base take theirs.
	if (CurrentLevel && CurrentLevel->Exec(Cmd, Ar))
		return 1;
	return UEngine::Exec(Cmd, Ar);
}

void UGameEngine::SetProgress(const TCHAR* Message, const TCHAR* Title, FLOAT Seconds)
{
	UEngine::SetProgress(Message, Title, Seconds);
}

UBOOL UGameEngine::Browse(FURL& URL, TMap<FString, FString>* TravelInfo, FString& Error)
{
	// Only what map loading needs: a local URL loads its map. Link files,
	// the fall-back menus, hub returns, restarts, saved games and network
	// URLs come with travel's own work.
	Error = "";
	if (URL.HasOption("NOREBOOT"))
		URL.RemoveOption("NOREBOOT");
	if (!URL.Valid)
		return 0;
	if (URL.IsLocal())
		return LoadMap(URL, nullptr, TravelInfo, Error) != nullptr;
	return 0;
}

void UGameEngine::CancelPending()
{
	if (!PendingLevel)
		return;
	if (!IsOfflineBuild())
	{
		UObject* Connection = NetDriverLink->GetServerConnection(PendingLevel->NetDriver);
		if (Connection && NetDriverLink->HasControlChannel(Connection))
		{
			NetDriverLink->CloseControlChannel(Connection);
			NetDriverLink->FlushConnection(Connection);
		}
	}
	UObject::DeleteObject(PendingLevel);
	PendingLevel = nullptr;
}

void UGameEngine::NotifyLevelChange()
{
	for (INT i = 0; i < ClientLink->GetViewportCount(); i++)
		ClientLink->ClearViewportCinematic(ClientLink->GetViewport(i));
	if (Audio)
		EngineAudioLink->Exec("StopMusic", *GlobalLog);
}

UBOOL UGameEngine::IsMarkedClassObject(UObject* Object)
{
	return Object && !(Object->Flags & OF_Transient) && (Object->GetClass()->ClassFlags & CF_GameQuery);
}

bool UGameEngine::GetGameLevels(UObject* Engine, ULevel*& OutCurrent, ULevel*& OutEntry)
{
	if (Engine != this)
		return FGameEngineLink::GetGameLevels(Engine, OutCurrent, OutEntry);
	OutCurrent = CurrentLevel;
	OutEntry = EntryLevel;
	return true;
}

void UGameEngine::SetClientTravel(UObject* Engine, UObject* Player, const TCHAR* URL, UBOOL bItems, BYTE TravelType)
{
	// The travel request of a local player: its viewport keeps it for the
	// next tick. The travel type and the items flag come with travel's own
	// work.
	(void)bItems;
	(void)TravelType;
	if (Engine != this || !ClientLink->IsViewport(Player))
		return;
	ClientLink->SetViewportTravel(Player, URL);
}
