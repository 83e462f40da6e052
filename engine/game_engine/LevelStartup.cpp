// The second half of UGameEngine::LoadMap: play starts in the loaded level
// (its start events in their fixed order, zones, volumes and bases), the
// actor list is put in the order the level's tick relies on, and the
// viewports get their players back.
#include "engine/game_engine/GameEngine.h"
#include "core/base/CoreGlobals.h"
#include "core/containers/CString.h"
#include "core/files/LinearLoad.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/Volumes.h"
#include "engine/game_engine/ClientLink.h"
#include "engine/game_engine/EngineNames.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/level/KeepAssetsLink.h"
#include "engine/level/Level.h"

#include <cstring>

namespace
{
	// An actor with this bit of ActorFlags3 gets none of the start events.
	constexpr DWORD SkipStartEventsFlag = 0x10000;
	// The player's options kept in the user ini between games.
	const TCHAR* const PlayerOptionKeys[] = {"Name", "Team", "Class", "Skin", "Face", "Voice", "OverrideClass"};

	bool IsStartCandidate(AActor* Actor) { return Actor && !Actor->IsPendingDelete() && !(Actor->ActorFlags3 & SkipStartEventsFlag); }

	bool KeepsItsPlace(const AActor* Actor) { return (Actor->ActorFlags2 & (AActor::bStatic | AActor::bNoDestroy)) != 0; }

	// A client's copy of the level: what the map places for good keeps it
	// with the roles seen from this side; everything else is the server's.
	void MakeClientCopy(ULevel* Level)
	{
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			AActor* Actor = Level->Actors[i];
			if (!Actor)
				continue;
			if (KeepsItsPlace(Actor))
			{
				const BYTE Role = Actor->Role;
				Actor->Role = Actor->RemoteRole;
				Actor->RemoteRole = Role;
			}
			else
				Level->DestroyActor(Actor, 1);
		}
	}

	// One pass of a start event over the whole list, in index order.
	void SendStartEvent(ULevel* Level, FName Event)
	{
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (AActor* Actor = Level->Actors[i]; IsStartCandidate(Actor))
				Actor->SendEvent(Event, nullptr);
	}

	void AttachStartBases(ULevel* Level)
	{
		for (INT i = 0; i < Level->Actors.Num; i++)
		{
			AActor* Actor = Level->Actors[i];
			if (!Actor || Actor->IsPendingDelete())
				continue;
			if (!Actor->AttachTag.IsNone())
			{
				for (INT j = 0; j < Level->Actors.Num; j++)
				{
					AActor* Other = Level->Actors[j];
					if (Other && Other != Actor && !Other->IsPendingDelete() && (Other->Tag == Actor->AttachTag || Other->GetFName() == Actor->AttachTag))
					{
						Actor->SetBase(Other, FVector(0.f, 0.f, 1.f), 0);
						break;
					}
				}
			}
			else if ((Actor->ActorFlags4 & AActor::bCollideWorld) && (Actor->ActorFlags3 & AActor::bFindBaseAtSpawn) &&
				(Actor->Physics == AActor::PHYS_None || Actor->Physics == AActor::PHYS_Rotating))
				Actor->FindFloorBase();
		}
	}

	void BeginPlay(ULevel* Level, ALevelInfo* Info, const FURL& URL, const TCHAR* Options, FString& GameError)
	{
		Level->bPrecacheDone = 0;
		Level->TimeSeconds = 0.f;
		Info->TimeSeconds = 0.f;
		Info->AudioTimeSeconds = 0.f;
		APhysicsVolume* DefaultVolume = Info->GetDefaultPhysicsVolume();
		if (DefaultVolume)
			DefaultVolume->ActorFlags2 |= AActor::bNoDestroy;
		if (!Level->IsServer())
			MakeClientCopy(Level);
		// The game's network play: the net mode online; the offline build's
		// serving level plays alone.
		Info->NetPlayMode = IsOfflineBuild() ? ALevelInfo::NM_Standalone : Info->NetMode;
		for (AActor* Actor : Level->Actors)
			if (Actor)
			{
				Actor->LastRenderedTime = 0.f;
				Actor->Touching.Empty();
				Actor->PhysicsVolume = DefaultVolume;
			}
		for (AActor* Actor : Level->Actors)
			if (Actor)
				Actor->CreateStateFrame();
		Info->LevelFlags |= ALevelInfo::bBegunPlay | ALevelInfo::bStartingPlay;

		if (Info->Game)
		{
			struct
			{
				FString Options;
				FString Error;
			} Parms;
			Parms.Options = Options;
			Parms.Error = GameError;
			Info->Game->SendEvent(ENGINE_InitGame, &Parms);
			GameError = Parms.Error;
		}

		SendStartEvent(Level, ENGINE_PreBeginPlay);
		SendStartEvent(Level, ENGINE_BeginPlay);
		TArray<AActor*> Volumes;
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (AActor* Actor = Level->Actors[i]; IsStartCandidate(Actor))
			{
				Actor->SetZone(1, 1);
				if (Actor->IsA(AVolume::GetClassObject()))
					Volumes.AddItem(Actor);
			}
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (AActor* Actor = Level->Actors[i]; IsStartCandidate(Actor))
				Actor->CheckPhysicsVolumes(Volumes);
		for (INT i = 0; i < Level->Actors.Num; i++)
			if (AActor* Actor = Level->Actors[i]; IsStartCandidate(Actor))
			{
				Actor->SendEvent(ENGINE_PostBeginPlay, nullptr);
				if (!Actor->IsPendingDelete())
					Actor->PostBeginPlay();
			}
		SendStartEvent(Level, ENGINE_PostNetBeginPlay);
		SendStartEvent(Level, ENGINE_SetInitialState);

		AttachStartBases(Level);

		KeepAssetsLink->KeepSkirmishVoices(Level, URL);
		if (!IsOfflineBuild())
			KeepAssetsLink->KeepSkirmishItems(Level, URL);
		Info->LevelFlags &= ~ALevelInfo::bStartingPlay;
	}

	// Entries 0 and 1 keep their places; then the static actors, the late
	// ones (bScaleNetPriority) last; then the dynamic ones that draw
	// nothing, then those that draw. Empty entries go.
	void OrderActors(ULevel* Level)
	{
		TArray<AActor*> Ordered;
		const INT Fixed = Level->Actors.Num < 2 ? Level->Actors.Num : 2;
		for (INT i = 0; i < Fixed; i++)
			Ordered.AddItem(Level->Actors[i]);
		auto AddWhere = [Level, &Ordered](auto Test) {
			for (INT i = 2; i < Level->Actors.Num; i++)
				if (AActor* Actor = Level->Actors[i]; Actor && Test(Actor))
					Ordered.AddItem(Actor);
			return Ordered.Num;
		};
		auto IsStatic = [](AActor* A) { return (A->ActorFlags2 & AActor::bStatic) != 0; };
		auto IsLate = [](AActor* A) { return (A->ActorFlags2 & AActor::bScaleNetPriority) != 0; };
		Level->FirstNetActor = AddWhere([&](AActor* A) { return IsStatic(A) && !IsLate(A); });
		Level->FirstDynamicActor = AddWhere([&](AActor* A) { return IsStatic(A) && IsLate(A); });
		Level->FirstDrawnActor = AddWhere([&](AActor* A) { return !IsStatic(A) && A->DrawType == 0; });
		AddWhere([&](AActor* A) { return !IsStatic(A) && A->DrawType != 0; });
		Level->Actors = Ordered;
		Level->ReconfigureInterlacedTicks();
	}

	// The player's options go to "DefaultPlayer" of the user ini; the ini
	// cache strips what would break its lines.
	void SavePlayerOptions(const FURL& URL)
	{
		FURL Player("");
		for (const TCHAR* Key : PlayerOptionKeys)
		{
			const INT KeyLength = (INT)strlen(Key);
			for (const FString& Option : URL.Options)
				if (StrCompareNoCaseN(*Option, Key, KeyLength) == 0 && (*Option)[KeyLength] == '=')
				{
					Player.Options.AddItem(Option);
					break;
				}
		}
		Player.SaveOptionsToConfig("DefaultPlayer", nullptr, "User");
	}
}

ULevel* UGameEngine::StartLoadedLevel(const FURL& URL, const TCHAR* Options, FString& GameError)
{
	ULevel* Level = CurrentLevel;
	ALevelInfo* Info = Level->GetLevelInfo();
	const bool JoinedCopy = !IsOfflineBuild() && MapLoadPhase == MAPLOAD_JoinedClient;
	if (JoinedCopy)
		MakeClientCopy(Level);
	else
	{
		Level->FirstDynamicActor = 0;
		if (Info && !(Info->LevelFlags & ALevelInfo::bBegunPlay))
			BeginPlay(Level, Info, URL, Options, GameError);
		else if (Info)
			Level->TimeSeconds = Info->TimeSeconds;
		OrderActors(Level);
	}

	if (ClientLink->HasClient())
	{
		SpawnViewportPlayers(Level->IsServer() ? Level : EntryLevel, URL);
		if (LinearLoadSuspended)
			if (Audio)
				Audio->SetViewport(Audio->GetViewport());
		for (INT i = 0; i < ClientLink->GetViewportCount(); i++)
		{
			UObject* Viewport = ClientLink->GetViewport(i);
			ClientLink->ResetViewportInput(Viewport);
			ClientLink->FlushViewportDevice(Viewport);
		}
	}
	if (!JoinedCopy)
		OpenURLMenu(this, URL, nullptr);
	if (Info)
		Level->DetailChange(Info->DetailMode);
	LastTravelURL = URL;
	SavePlayerOptions(URL);
	return CurrentLevel;
}
