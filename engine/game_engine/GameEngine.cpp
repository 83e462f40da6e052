/*
 * Ties the engine object's lifetime to the global GameEngineLink and answers simple requests made
 * through that link. Construction installs the object as the link; Destroy and the destructor each
 * withdraw it, but only while it is still the installed one. Level queries are answered from the
 * engine's own pointers, and mission starts pass to MissionListLink.
 */
#include "engine/game_engine/GameEngine.h"
#include "core/base/Memory.h"
#include "core/base/OutputDevice.h"
#include "core/containers/CString.h"
#include "core/object/Class.h"
#include "core/object/ObjectFlags.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineAudioLink.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/MissionListLink.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "platform/ImageSection.h"

IMPLEMENT_CLASS_FULL(UGameEngine, "Engine", "GameEngine", CF_Config | CF_Transient, "System", &UEngine::StaticConstructor)

#define NATIVE_MEMBER_CLASS UGameEngine
#define NATIVE_MEMBER_NAME "GameEngine"
#define NATIVE_MEMBER_FILE "engine/game_engine/GameEngineMembers.inc"
#include "core/object/NativeMemberRows.inc"

ENGINE_IMAGE_DATA INT MapLoadPhase = 0;
ENGINE_IMAGE_DATA INT LevelLoadingFlag = 0;
ENGINE_IMAGE_DATA UObject* HudEffectTextures[2] = {};

UGameEngine::UGameEngine() : LastTravelURL("")
{
	SetGameEngineLink(this);
}

UGameEngine::~UGameEngine()
{
	// If a second engine was constructed meanwhile, the link points to that one and must survive
	// this destructor.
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
		// Nulling the pointer keeps a repeated Destroy from deleting the store twice.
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
	// The cast reinterprets the member's own storage instead of converting a copy, so it relies on
	// ULevel's UObject base sitting at offset zero.
	Ar.SerializeObjectRef(*(UObject**)&CurrentLevel);
	Ar.SerializeObjectRef(*(UObject**)&EntryLevel);
	Ar.SerializeObjectRef(*(UObject**)&PendingLevel);
}

bool UGameEngine::GetGameLevels(UObject* Engine, ULevel*& OutCurrent, ULevel*& OutEntry)
{
	if (Engine != this)
		return FGameEngineLink::GetGameLevels(Engine, OutCurrent, OutEntry);
	OutCurrent = CurrentLevel;
	OutEntry = EntryLevel;
	// True means the engine was recognised; either level may still be null, as CurrentLevel is
	// after Destroy.
	return true;
}

void UGameEngine::StartMission(INT Entry, INT Kind, INT Role, INT Difficulty, INT Mode)
{
	MissionListLink->StartMission(Entry, Kind, Role, Difficulty, Mode);
}
