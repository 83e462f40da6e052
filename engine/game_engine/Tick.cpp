// The game engine's tick: one frame of the whole game. In order: the front
// end's memory-card request, the HOME menu's exit, the menus, the sound
// fades, the memory cache, the levels, the server travel countdown, the
// viewport's travel request (a reboot, a restart or a map change), the
// network level being joined, the frame's drawing, the frame counter and a
// pending checkpoint save or load. A travel ends the frame at once, so the
// old level is never drawn again after it. Once a level has freed a batch
// of destroyed actors, the garbage is collected after the levels' tick.
#include "engine/game_engine/GameEngine.h"
#include "core/base/CoreGlobals.h"
#include "core/base/MemCache.h"
#include "core/base/OutputDevice.h"
#include "core/base/PlatformTime.h"
#include "core/config/Localize.h"
#include "core/containers/CString.h"
#include "core/containers/TextParse.h"
#include "engine/actor/InfoActors.h"
#include "engine/actor/InventoryActors.h"
#include "engine/actor/ReplicationInfos.h"
#include "engine/framework/MenuManagerLink.h"
#include "engine/game_engine/Client.h"
#include "engine/game_engine/GameEngineHostLink.h"
#include "engine/game_engine/GameEngineInit.h"
#include "engine/game_engine/GameEngineShared.h"
#include "engine/game_engine/MatchmakingSubsystem.h"
#include "engine/game_engine/Viewport.h"
#include "engine/level/Level.h"
#include "engine/level/NetDriverLink.h"
#include "engine/pawn/Controllers.h"
#include "engine/pawn/Pawn.h"
#include "platform/ImageSection.h"
#include "platform/SystemEvents.h"

#include <algorithm>
#include <cstring>

// The memory-card request stays out of the memory image: it belongs to the
// module's start, not to the boot pass an image was made in.
BYTE MemoryCardRequestPending = 1;
ENGINE_IMAGE_DATA BYTE CheckpointSaveLatch = 0;

namespace
{
	// The level tick that ticks everything.
	constexpr INT LevelTickAll = 2;
	// The system's display timer, which a power tick holds off.
	constexpr INT DisplayPowerTimer = 6;
	// The sound channels a checkpoint fades out, and the pumping that lets
	// the fade be heard before the frame stops.
	constexpr INT FirstFadeChannel = 1;
	constexpr INT LastFadeChannel = 19;
	constexpr INT CheckpointFadeSteps = 50;
	constexpr FLOAT CheckpointFadeStepSeconds = 0.007f;
	constexpr FLOAT CheckpointFadeSleepSeconds = 0.004f;
	constexpr FLOAT CheckpointFadeBackSeconds = 0.5f;
	constexpr FLOAT ConnectionFailedSeconds = 4.f;
	// The map-load phase once a joined client's map is in.
	constexpr INT MapLoadJoinDone = 3;

	// The travel text of a pawn and, in chain order, the items it carries.
	// Every item is an actor of the level, so a chain longer than the
	// level's actor list has come back on itself and ends there.
	FString PawnTravelText(APawn* Pawn, INT MaxItems)
	{
		FStringOutputDevice Text;
		ExportTravelActor(Text, Pawn);
		INT Items = 0;
		for (AInventory* Item = Pawn->Inventory; Item && Items < MaxItems; Item = Item->Inventory, Items++)
			ExportTravelActor(Text, Item);
		return Text;
	}

	FString PlayerName(APlayerController* Player)
	{
		APlayerReplicationInfo* Info = Cast<APlayerReplicationInfo>(Player->PlayerReplicationInfo);
		return Info ? Info->PlayerName : FString();
	}

	// Channels 1 to 19 down to silence at once, then the sound engine
	// pumped until the fade has been heard.
	void FadeOutForCheckpoint(UAudioSubsystem* Audio, ALevelInfo* Info)
	{
		for (INT Channel = FirstFadeChannel; Channel <= LastFadeChannel; Channel++)
			Audio->FadeSound(0, Channel, 0.f);
		PumpAudioFades(Audio, Info, CheckpointFadeSteps, CheckpointFadeStepSeconds, CheckpointFadeSleepSeconds);
	}
}

void UGameEngine::Tick(FLOAT DeltaSeconds)
{
	// The memory-card page opens once, on the first frame of the menu map.
	if (MemoryCardRequestPending && MenuManagerLink->GetMissionKind() == FMenuManagerLink::MISSION_MenuMap)
	{
		MemoryCardRequestPending = 0;
		MenuManagerLink->SwitchToPage("P_MemoryCard");
	}

	// The HOME menu's "quit".
	if (GameEngineHostLink->ExitRequested())
	{
		if (!IsOfflineBuild())
			Exec("QUIT", *GlobalLog);
		if (Audio)
		{
			UObject::DeleteObject(Audio);
			Audio = nullptr;
		}
		GameEngineHostLink->ExitGame();
	}

	if (Client && Client->Viewports.Num == 0)
	{
		RequestExit(0);
		return;
	}

	MenuManagerLink->PreTick();

	ALevelInfo* Info = InfoOf(CurrentLevel);
	if (Info)
		Info->LevelFlags |= ALevelInfo::bEngineTickSeen;
	if (Audio && Info)
		Audio->UpdateFades(Info, DeltaSeconds);
	GlobalMemCache.Tick();

	TickLevels(DeltaSeconds);
	if (GarbageCollectionDue)
		CollectDueGarbage();

	Info = InfoOf(CurrentLevel);
	if (Info && !Info->ServerTravelURL.IsEmpty())
	{
		Info->ServerTravelDelay -= DeltaSeconds;
		if (!(Info->ServerTravelDelay > 0.f))
		{
			StartServerTravel(Info);
			return;
		}
	}

	MenuManagerLink->Tick(DeltaSeconds);

	UViewport* Viewport = FirstViewportOf(Client);
	if (Viewport && !Viewport->PendingTravelURL.IsEmpty())
	{
		TravelViewport(Viewport);
		return;
	}

	if (!IsOfflineBuild() && PendingLevel)
		TickPendingLevel(DeltaSeconds);

	// The online build draws only once the display-list cache is there.
	if (Client && (IsOfflineBuild() || GameEngineHostLink->HasDisplayListCache()))
		Client->Repaint();

	if (!IsOfflineBuild() && Matchmaking)
		Matchmaking->Tick(DeltaSeconds);

	EngineFrameCounter = (INT)((DWORD)EngineFrameCounter + 1u);

	if (CheckpointSaveRequested || CheckpointLoadRequested)
		RunCheckpoint();
}

void UGameEngine::TickLevels(FLOAT DeltaSeconds)
{
	if (CurrentLevel)
	{
		ALevelInfo* Info = CurrentLevel->GetLevelInfo();
		if (Client && Info)
		{
			auto Clamp = [](FLOAT Rate) { return std::clamp(Rate, 1.f, 100.f); };
			const FLOAT Rate = Client->MinDesiredFrameRate;
			Info->LevelFlags &= ~(ALevelInfo::bSlowFrame | ALevelInfo::bVerySlowFrame);
			if (DeltaSeconds > 1.f / Clamp(Rate))
				Info->LevelFlags |= ALevelInfo::bSlowFrame;
			if (DeltaSeconds > 1.f / Clamp(Rate - 5.f))
				Info->LevelFlags |= ALevelInfo::bVerySlowFrame;
		}
		CurrentLevel->Tick(LevelTickAll, DeltaSeconds);
	}

	// The entry level's clock runs on, its actors stand still.
	if (EntryLevel && EntryLevel != CurrentLevel)
	{
		if (ALevelInfo* EntryInfo = EntryLevel->GetLevelInfo())
		{
			EntryLevel->TimeSeconds += DeltaSeconds * EntryInfo->TimeDilation;
			EntryInfo->TimeSeconds = EntryLevel->TimeSeconds;
		}
	}

	UViewport* Viewport = FirstViewportOf(Client);
	APlayerController* ViewActor = Viewport ? Viewport->Actor : nullptr;
	if (ViewActor && ViewActor->OwningLevel && ViewActor->OwningLevel != CurrentLevel)
		ViewActor->OwningLevel->Tick(LevelTickAll, DeltaSeconds);

	if (ViewActor && (ViewActor->PlayerFlags3 & APlayerController::bKeepDisplayAwake))
		PlatformPowerTick(DisplayPowerTimer);
}

void UGameEngine::CollectDueGarbage()
{
	GarbageCollectionDue = 0;
	// Every destroyed actor is freed first, after the live ones let go of
	// it, as before a map's collection.
	if (CurrentLevel)
		CurrentLevel->CleanupDestroyed(1);
	if (EntryLevel && EntryLevel != CurrentLevel)
		EntryLevel->CleanupDestroyed(1);
	CollectGarbageKeepingAssets();
}

void UGameEngine::StartServerTravel(ALevelInfo* Info)
{
	TMap<FString, FString> TravelInfo;
	if (StrCompareNoCase(*Info->ServerTravelURL, "?RESTART") == 0)
		TravelInfo = CurrentLevel->TravelData;
	else if (Info->LevelFlags & ALevelInfo::bTravelWithItems)
	{
		TravelInfo = CurrentLevel->TravelData;
		const INT ActorCount = CurrentLevel->Actors.Num;
		for (INT i = 0; i < ActorCount; i++)
		{
			APlayerController* Player = Cast<APlayerController>(CurrentLevel->Actors[i]);
			if (!Player || !Player->Player || !Player->Pawn)
				continue;
			TravelInfo.Set(PlayerName(Player), PawnTravelText(Player->Pawn, ActorCount));
			// A local player goes with the server: its own travel request
			// must not follow.
			if (UViewport* Local = Cast<UViewport>(Player->Player))
				Local->PendingTravelURL = "";
		}
	}

	const FString Text = Info->ServerTravelURL;
	Info->ServerTravelURL = "";
	FURL URL(&LastTravelURL, *Text, TK_Relative);
	FString Error;
	Browse(URL, &TravelInfo, Error);
}

void UGameEngine::TravelViewport(UViewport* Viewport)
{
	// A reboot: the main loop ends and the next module (or boot pass)
	// starts with the URL. The marker is matched exactly.
	if (strstr(*Viewport->PendingTravelURL, "?REBOOT"))
	{
		ExitRequested.store(1);
		const FString Text = Viewport->PendingTravelURL;
		const INT Type = FindKeyNoCase(*Text, "menumap0") ? FGameEngineHostLink::SwitchMenuMap : FGameEngineHostLink::SwitchMission;
		MenuManagerLink->SaveStateToVram();
		GameEngineHostLink->SwitchModule(*Text, Type);
		return;
	}

	APlayerController* Player = Viewport->Actor;
	TMap<FString, FString> TravelInfo;
	if (StrCompareNoCase(*Viewport->PendingTravelURL, "?RESTART") == 0)
	{
		if (CurrentLevel)
			TravelInfo = CurrentLevel->TravelData;
	}
	else if (Viewport->TravelWithItems && Player && Player->Pawn)
	{
		const INT MaxItems = CurrentLevel ? CurrentLevel->Actors.Num : 0;
		TravelInfo.Set(PlayerName(Player), PawnTravelText(Player->Pawn, MaxItems));
	}

	const FString Text = Viewport->PendingTravelURL;
	FURL URL(&LastTravelURL, *Text, (ETravelKind)Viewport->PendingTravelType);
	FString Error;
	// The new level's sound starts from the fades kept before the travel,
	// at the normal pitch.
	if (Browse(URL, &TravelInfo, Error) && Audio)
	{
		Audio->ResumeSavedFades();
		Audio->AdjustSoundPitch(1.f);
	}
	if (Viewport->PendingTravelURL == Text)
		Viewport->PendingTravelURL = "";

	// The menus start again with the documents of the new map's kind: the
	// menu map's on its chapters page, and a skirmish start page only for
	// a listening skirmish map.
	StartMenus(Viewport, *Text, URL, {0, "P_ChaptersB", false, true});
}

void UGameEngine::TickPendingLevel(FLOAT DeltaSeconds)
{
	NetDriverLink->TickPendingLevel(PendingLevel, DeltaSeconds);

	FString PendingError;
	NetDriverLink->GetPendingLevelError(PendingLevel, PendingError);
	if (!PendingError.IsEmpty())
	{
		GlobalWarn->Logf("%s: %s", LocalizeError("ConnectionFailed", "Engine"), *PendingError);
		SetProgress(LocalizeError("ConnectionFailed", "Engine"), *PendingError, ConnectionFailedSeconds);
		MenuManagerLink->SetConnectionFailed();
		UObject::DeleteObject(PendingLevel);
		PendingLevel = nullptr;
		return;
	}
	if (!NetDriverLink->IsReadyToJoin(PendingLevel))
		return;

	MapLoadPhase = MAPLOAD_JoinedClient;
	PollSystemCallbacks();
	PlatformPowerLock();
	const FURL PendingURL = PendingLevel->URL;
	FString Error;
	LoadMap(PendingURL, PendingLevel, nullptr, Error);
	PlatformPowerUnlock();
	PollSystemCallbacks();
	MapLoadPhase = MapLoadJoinDone;

	// A map that starts listening lets the pending level go itself.
	ULevelBase* Pending = PendingLevel;
	if (!Pending)
		return;
	if (!Error.IsEmpty())
		SetProgress(LocalizeError("ConnectionFailed", "Engine"), *Error, ConnectionFailedSeconds);
	else if (!NetDriverLink->IsLonePlayer(Pending))
	{
		PollSystemCallbacks();
		PollSystemCallbacks();
		if (ALevelInfo* Info = InfoOf(CurrentLevel))
			Info->EngineStatus = ALevelInfo::STATUS_Connecting;
		if (ALevelInfo* EntryInfo = InfoOf(EntryLevel))
			EntryInfo->EngineStatus = ALevelInfo::STATUS_Connecting;
		PollSystemCallbacks();
		if (Client)
			Client->Repaint();
		PollSystemCallbacks();
		NetDriverLink->SendJoin(Pending);
		PollSystemCallbacks();
		// The level owns the drivers now.
		Pending->NetDriver = nullptr;
		Pending->DemoRecDriver = nullptr;
	}
	UObject::DeleteObject(Pending);
	PendingLevel = nullptr;
}

void UGameEngine::RunCheckpoint()
{
	// The command's own frames come first: they show what the engine is
	// about to do. A load waits one tick, a save two.
	if (CheckpointDelay)
	{
		if (CheckpointSaveRequested && !CheckpointSaveLatch)
		{
			CheckpointSaveLatch = 1;
			return;
		}
		CheckpointSaveLatch = 0;
		CheckpointDelay = 0;
		return;
	}

	if (CheckpointSaveRequested)
	{
		ALevelInfo* Info = InfoOf(CurrentLevel);
		SavingGameMode = 1;
		CheckpointSaveRequested = 0;
		PlatformPowerLock();
		if (Audio)
		{
			Audio->SaveFadeValue();
			FadeOutForCheckpoint(Audio, Info);
		}
		// The front end is told of a checkpoint only when it was written.
		if (SaveGame(0))
			GameEngineHostLink->MarkCheckpointSaved();
		Info = InfoOf(CurrentLevel);
		if (APlayerController* Local = Info ? Cast<APlayerController>(Info->GetLocalPlayerController()) : nullptr)
			Local->ClearMenuInputFocus();
		if (Audio)
			Audio->RestoreFadeValue(CheckpointFadeBackSeconds);
		PlatformPowerUnlock();
		SavingGameMode = 0;
		return;
	}

	LoadingGameMode = 1;
	GameEngineHostLink->SuppressSwaps();
	CheckpointLoadRequested = 0;
	if (Audio)
	{
		// Kept so that a load the save refuses can give the sound back.
		Audio->SaveFadeValue();
		FadeOutForCheckpoint(Audio, InfoOf(CurrentLevel));
	}
	// A missing or unfit save leaves the level as it was: its sound fades
	// back in and nothing is refreshed after it.
	const UBOOL Loaded = LoadGame(0);
	if (ALevelInfo* Info = InfoOf(CurrentLevel))
		Info->EngineStatus = ALevelInfo::STATUS_Idle;
	if (UViewport* Viewport = FirstViewportOf(Client))
		CloseAllMenus(Viewport->GUIController, 0);
	if (Audio)
	{
		if (Loaded)
			Audio->RefreshZoneSounds();
		else
			Audio->RestoreFadeValue(CheckpointFadeBackSeconds);
	}
	LoadingGameMode = 0;
}
